// Refusing documents built to swell once read: a 1 MB file whose one entity,
// referenced 999 times, would expand to a billion characters; the nested
// "laughs" entities; and a 1 MB attribute default carried by 1,000 elements.
// And documents built to cost the parser far more than their size: one
// element nested in itself 200,000 times (3 to 5 MB, which took over a minute
// to read when the element took its own tag for itself at any depth), and
// 200,000 levels of elements an element skips.
//
//     bench_xml_hostile_documents --benchmark_min_time=1
//
// Each is refused at its first declaration, or at its second level, or at the
// nesting bound, so the time is that of reading the start of the document and
// the counter peak_rss_MB stays near the document's own size.
#include "foundation/Exception.h"
#include "foundation/xml/XMLElement.h"
#include "foundation/xml/XMLElementTags.h"
#include "tests/support/HostileXMLDocuments.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include <sys/resource.h>

using namespace Korvel;

namespace {

class Text : public XMLElement
{
public:
    Text() : XMLElement(stringTag) {}
    static XMLElement* create() { return new Text; }
};

class Sale : public XMLElement
{
public:
    Sale() : XMLElement(sellEventTag) {}
    static XMLElement* create() { return new Sale; }
};

class Portfolios : public XMLElement
{
public:
    Portfolios() : XMLElement(portfoliosTag)
    {
        registerSubElementList(stringTag, u"Names", Text::create, false);
        registerSubElementList(sellEventTag, u"Sales", Sale::create, false);
    }
};

// Takes its own tag and skips every other, as the report style sheet's reader does.
class SkippingPortfolios : public Portfolios
{
public:
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override
    {
        if (std::u16string_view(localname) == u"Portfolios") Portfolios::startElement(uri, localname, qname, attrs);
    }
};

const size_t megabyte = 1024 * 1024;

double peakRssMB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

template <class Root = Portfolios>
void refuse(benchmark::State& state, const std::string& document)
{
    for (auto _ : state) {
        Root root;
        try {
            root.decodeBuffer(document.c_str());
            state.SkipWithError("the document was read");
        } catch (const XMLException&) {
        }
    }
    state.counters["document_MB"] = double(document.size()) / double(megabyte);
    state.counters["peak_rss_MB"] = peakRssMB();
}

void BM_RefuseEntityBySize(benchmark::State& state)
{
    refuse(state, Test::largeEntityDocument(megabyte));
}
BENCHMARK(BM_RefuseEntityBySize)->Unit(benchmark::kMillisecond);

void BM_RefuseEntitiesByCount(benchmark::State& state)
{
    refuse(state, Test::nestedEntitiesDocument("<Portfolios><String>&j;</String></Portfolios>"));
}
BENCHMARK(BM_RefuseEntitiesByCount)->Unit(benchmark::kMillisecond);

void BM_RefuseAttributeDefault(benchmark::State& state)
{
    refuse(state, Test::largeAttributeDefaultDocument(megabyte, 1000));
}
BENCHMARK(BM_RefuseAttributeDefault)->Unit(benchmark::kMillisecond);

void BM_RefuseRootInItself(benchmark::State& state)
{
    refuse(state, Test::selfNestedDocument({}, "Portfolios", 200000));
}
BENCHMARK(BM_RefuseRootInItself)->Unit(benchmark::kMillisecond);

void BM_RefuseChildInItself(benchmark::State& state)
{
    refuse(state, Test::selfNestedDocument({"Portfolios"}, "SellEvent", 200000));
}
BENCHMARK(BM_RefuseChildInItself)->Unit(benchmark::kMillisecond);

void BM_RefuseSkippedNesting(benchmark::State& state)
{
    refuse<SkippingPortfolios>(state, Test::selfNestedDocument({"Portfolios"}, "div", 200000));
}
BENCHMARK(BM_RefuseSkippedNesting)->Unit(benchmark::kMillisecond);

} // namespace
