// HTMLParser::Parse against libxml2's HTML parser on the same generated 2 MB page,
// shaped like the quote site's historical-price pages: a head with scripts and
// styles, navigation, then a long table of daily prices.
#include "internet/html/HTMLParser.h"

#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <cstdio>
#include <string>

namespace {

// Generates one page in memory and times three ways of turning it into a tree. The page is made on
// first use and then shared, so all three benchmarks parse the same bytes and report throughput
// over the same byte count. One starts from an already decoded string, one decodes in every
// iteration, and the libxml2 one starts from the raw bytes. Each iteration also frees its tree, so
// teardown is part of every measured time.
const size_t PageSize = 2 * 1024 * 1024;

// Derives each figure from the day number alone, so every run parses identical text. Day 3 gives
// 111 % 500, a close of 21.11, the date 4-Mar-03 and a volume of 4,003.
std::string priceRow(unsigned day)
{
    // A row takes a little over 400 characters; snprintf would silently cut one that outgrew the
    // buffer, losing its closing tags.
    char row[512];
    double close = 20.0 + (day * 37 % 500) / 100.0;
    std::snprintf(row, sizeof row,
                  "<tr class=\"yfnc_tabledata1\"><td class=\"yfnc_tabledata1\" nowrap align=\"right\">%u-Mar-%02u</td>"
                  "<td class=\"yfnc_tabledata1\" align=\"right\">%.2f</td><td class=\"yfnc_tabledata1\" align=\"right\">%.2f</td>"
                  "<td class=\"yfnc_tabledata1\" align=\"right\">%.2f</td><td class=\"yfnc_tabledata1\" align=\"right\"><b>%.2f</b></td>"
                  "<td class=\"yfnc_tabledata1\" align=\"right\">%u,%03u</td><td class=yfnc_tabledata1 align=right>%.2f</td></tr>\n",
                  day % 28 + 1, day % 100, close - 0.1, close + 0.2, close - 0.3, close, day % 900 + 1, day % 1000, close);
    return row;
}

std::string quotePage()
{
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>BHP.AX: Historical Prices</title>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
        "<style type=\"text/css\">.yfnc_tabledata1 { font-size: 11px; } td { padding: 2px; }</style>\n"
        "<script type=\"text/javascript\">var a = 1; if (a < 2 && a > 0) { document.write('<b>x</b>'); }</script>\n"
        "</head><body><div id=\"header\"><ul class=\"nav\">";
    for (int i = 0; i < 40; ++i)
        page += "<li><a href=\"/q/hp?s=BHP.AX&amp;a=" + std::to_string(i) + "\">Link " + std::to_string(i) + "</a></li>";
    page += "</ul></div><!-- price table follows --><table class=\"yfnc_datamodoutline1\" width=\"100%\"><tr><td>"
            "<table border=\"0\" cellpadding=\"2\" cellspacing=\"1\" width=\"100%\"><tr><th>Date</th><th>Open</th>"
            "<th>High</th><th>Low</th><th>Close</th><th>Volume</th><th>Adj Close*</th></tr>\n";
    const std::string tail = "</table></td></tr></table><p>* Close price adjusted for dividends and splits.<br>"
                             "<script>var done = true;</script></p></body></html>\n";
    // The tail's size is counted in advance, so the finished page reaches PageSize and passes it
    // by less than one row.
    for (unsigned day = 0; page.size() + tail.size() < PageSize; ++day) page += priceRow(day);
    return page + tail;
}

const std::string& pageBytes()
{
    static const std::string bytes = quotePage();
    return bytes;
}

void HTMLParser_Parse(benchmark::State& state)
{
    // Decoded before the loop, so only parsing and freeing the tree are timed.
    const Korvel::String page(pageBytes());
    for (auto _ : state) {
        std::unique_ptr<Korvel::HTMLTag> root = Korvel::HTMLParser::Parse(page);
        benchmark::DoNotOptimize(root.get());
    }
    // The rate counts the page's encoded bytes, not the decoded string's size, which keeps it
    // comparable with the other benchmarks.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pageBytes().size()));
}
BENCHMARK(HTMLParser_Parse)->Unit(benchmark::kMillisecond);

// With the decoding the text form of getPage does before a parse.
void HTMLParser_DecodeAndParse(benchmark::State& state)
{
    for (auto _ : state) {
        Korvel::String page(pageBytes());
        std::unique_ptr<Korvel::HTMLTag> root = Korvel::HTMLParser::Parse(page);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pageBytes().size()));
}
BENCHMARK(HTMLParser_DecodeAndParse)->Unit(benchmark::kMillisecond);

void libxml2_htmlReadMemory(benchmark::State& state)
{
    const std::string& bytes = pageBytes();
    for (auto _ : state) {
        htmlDocPtr document = htmlReadMemory(bytes.data(), int(bytes.size()), "quote.html", "UTF-8",
                                             HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        benchmark::DoNotOptimize(document);
        // The returned document belongs to the caller; without this, every iteration would leak a
        // whole tree.
        xmlFreeDoc(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(libxml2_htmlReadMemory)->Unit(benchmark::kMillisecond);

} // namespace
