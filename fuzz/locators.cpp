// The fuzz driver of the three locator files: any bytes are read as each of
// them, and every entry of a file that reads is followed through a small page
// as the price service follows it, each failing with an Exception at most.
#include "foundation/Exception.h"
#include "fuzz/FuzzInput.h"
#include "internet/html/HTMLParser.h"
#include "internet/html/HTMLTag.h"
#include "internet/interpreters/HTMLTable.h"
#include "internet/interpreters/HTMLTagLocator.h"
#include "internet/locators/XMLCodeSearch.h"
#include "internet/locators/XMLCodeSearchDetail.h"
#include "internet/locators/XMLCodeSearchLocators.h"
#include "internet/locators/XMLCurrentPrice.h"
#include "internet/locators/XMLCurrentPriceLocators.h"
#include "internet/locators/XMLHistoricalPrices.h"
#include "internet/locators/XMLHistoricalPricesLocators.h"

#include <functional>
#include <memory>

namespace {

using namespace Korvel;

// A page of the shape the locators are written for: a quote, and a table of rows.
HTMLTag* page()
{
    static const std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(
        u"<html><head><title>BHP</title></head><body><div id=\"quote\"><span class=\"price\">45.10</span></div>"
        u"<table class=\"history\"><tr><th>Date</th><th>Close</th></tr><tr><td>17-Dec-26</td><td>45.10</td></tr>"
        u"<tr><td>16-Dec-26</td><td>44.95</td></tr></table></body></html>"));
    return root.get();
}

void follow(const std::function<void()>& step)
{
    try {
        step();
    } catch (const Exception&) {
    }
}

void followTable(const XMLTableLocator* locator)
{
    follow([locator] {
        HTMLTable table(locator);
        table.fillFrom(page());
        for (unsigned row = 0; row < table.numRows(); ++row)
            for (unsigned column = 0; column < table.numColumns(); ++column) table.cellValue(row, column);
    });
}

template <class Root>
bool read(Root& root, const uint8_t* data, size_t size)
{
    try {
        root.decodeBytes(data, size);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XMLCurrentPriceLocators currentPrices;
    if (read(currentPrices, data, size))
        for (unsigned i = 0; i < currentPrices.entryCount(); ++i) {
            const XMLCurrentPrice* entry = currentPrices.entry(i);
            follow([entry] { HTMLTagLocator(entry->tagLocator())(page()); });
        }
    XMLHistoricalPricesLocators histories;
    if (read(histories, data, size))
        for (unsigned i = 0; i < histories.entryCount(); ++i) followTable(histories.entry(i)->tableLocator());
    XMLCodeSearchLocators searches;
    if (read(searches, data, size))
        for (unsigned i = 0; i < searches.entryCount(); ++i)
            for (unsigned j = 0; j < searches.entry(i)->detailCount(); ++j)
                followTable(searches.entry(i)->detail(j)->tableLocator());
    return 0;
}
