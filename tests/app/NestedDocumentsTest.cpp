// Every reader of the system's documents, its own files and those fetched from
// the network, refuses an element nested in itself before the parser's work
// on the depth can mount: such a document fails at once, with the reader's
// error, and the file it came from stays as it was.
#include "app/adverts/XMLAdvertisement.h"
#include "app/updates/XMLVersionsAvailable.h"
#include "app/updates/XMLXslStylesheet.h"
#include "foundation/Exception.h"
#include "internet/locators/XMLCodeSearchLocators.h"
#include "internet/locators/XMLCurrentPriceLocators.h"
#include "internet/locators/XMLHistoricalPricesLocators.h"
#include "internet/prices/XMLShareValue.h"
#include "internet/prices/XMLShareValues.h"
#include "records/RecordsFile.h"
#include "records/capital/XMLSharePortfolioCapitalRecord.h"
#include "records/country/XMLCountryOptions.h"
#include "records/elements/XMLPortfolios.h"
#include "support/HostileXMLDocuments.h"
#include "support/NamedCase.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Reads the file at the path as the program reads it.
using Reader = std::function<void(const std::string& path)>;

template <class Root>
Reader fileReader()
{
    return [](const std::string& path) { Root().decodeFile(String(path)); };
}

// A document fetched from the network, read from the bytes received.
template <class Root>
Reader pageReader()
{
    return [](const std::string& path) {
        const std::string bytes = readFile(path);
        Root().decodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
}

void readRecordsFile(const std::string& path)
{
    XMLPortfolios root;
    RecordsFile(String(path)).load(root);
}

void readPriceCache(const std::string& path)
{
    XMLShareValues().decodeDays(String(path), [](const XMLShareValue&) {});
}

struct NestedCase : NamedCase
{
    Reader read;
    std::vector<std::string> around;
    std::string tag;
    // The end of the reader's error; by default that of an element in itself.
    std::string refusal = "";
};

class NestedDocuments : public ::testing::TestWithParam<NestedCase>
{
};

std::string failureOf(const NestedCase& row, const std::string& path)
{
    try {
        row.read(path);
    } catch (const XMLException& e) {
        return e.message.toUTF8();
    }
    return "no exception";
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// A depth a reader that takes the element for itself reads in a moment, then
// one whose parse would take it minutes.
TEST_P(NestedDocuments, AreRefusedAtOnceAndTheFileStays)
{
    const NestedCase& row = GetParam();
    const std::string refusal =
        row.refusal.empty() ? row.tag + " inside " + row.tag + ": no element holds one of its own name" : row.refusal;
    TemporaryFolder folder;
    const std::string path = folder.file("document.xml");
    for (const size_t depth : {size_t(2000), size_t(200000)}) {
        const std::string document = selfNestedDocument(row.around, row.tag, depth);
        writeFile(path, document);
        const std::string failure = failureOf(row, path);
        ASSERT_TRUE(endsWith(failure, refusal)) << depth << " levels: " << failure;
        ASSERT_EQ(readFile(path), document) << depth << " levels";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryReader, NestedDocuments,
    ::testing::Values(
        NestedCase{{"RecordsFileRoot"}, readRecordsFile, {}, "Portfolios"},
        NestedCase{{"RecordsFilePortfolio"}, readRecordsFile, {"Portfolios"}, "SharePortfolio"},
        NestedCase{{"RecordsFilePurchase"},
                   readRecordsFile,
                   {"Portfolios", "SharePortfolio", "HeldShares", "HeldShare"},
                   "BuyEvent"},
        NestedCase{{"CurrentPriceLocators"}, fileReader<XMLCurrentPriceLocators>(), {}, "CurrentPriceLocators"},
        NestedCase{{"CurrentPriceLocatorsURLPart"},
                   fileReader<XMLCurrentPriceLocators>(),
                   {"CurrentPriceLocators", "CurrentPrice", "URLLocator"},
                   "URLPart"},
        NestedCase{{"CodeSearchLocators"}, fileReader<XMLCodeSearchLocators>(), {"CodeSearchLocators"}, "CodeSearch"},
        NestedCase{{"HistoricalPricesLocators"},
                   fileReader<XMLHistoricalPricesLocators>(),
                   {"HistoricalPricesLocators"},
                   "HistoricalPrices"},
        NestedCase{{"DailyRecords"},
                   fileReader<XMLSharePortfolioCapitalRecord>(),
                   {"SharePortfolioCapitalRecord"},
                   "DayCap"},
        NestedCase{{"PriceCache"}, readPriceCache, {"ShareValues"}, "ShareValue"},
        NestedCase{{"CountryOptions"}, fileReader<XMLCountryOptions>(), {"CountryOptions"}, "CountryOption"},
        NestedCase{{"Advertisement"}, pageReader<XMLAdvertisement>(), {}, "Advertisement"},
        NestedCase{{"VersionList"}, pageReader<XMLVersionsAvailable>(), {"VersionsAvailable"}, "Component"},
        NestedCase{{"ReportStylesheet"}, pageReader<XMLXslStylesheet>(), {}, "stylesheet"},
        // The style sheet's reader skips every other element, however deep.
        NestedCase{{"ReportStylesheetSkippedElements"},
                   pageReader<XMLXslStylesheet>(),
                   {"stylesheet"},
                   "template",
                   "the document nests its elements more than 256 deep; documents that do are refused"}),
    caseName);
