/*
 * Tries each shipped configuration file by decoding it as its own kind, and takes a thrown
 * Exception as the sign of damage. repairDamaged does the reads one by one, swaps a damaged file
 * for the shipped copy and records the outcome. report then turns these records into text, with
 * the wording of each chosen by whether keptAs is empty.
 */
#include "app/SideFileRepair.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/SafeFileName.h"
#include "foundation/ShippedConfiguration.h"
#include "internet/locators/XMLCodeSearch.h"
#include "internet/locators/XMLCodeSearchLocators.h"
#include "internet/locators/XMLCurrentPrice.h"
#include "internet/locators/XMLCurrentPriceLocators.h"
#include "internet/locators/XMLHistoricalPrices.h"
#include "internet/locators/XMLHistoricalPricesLocators.h"
#include "records/country/XMLCountryOptions.h"

namespace Korvel {

namespace {

// The price service needs the entry the root names active, as well as the file.
template <class Root>
void readLocators(const String& path)
{
    Root root;
    root.decodeFile(path);
    const String active = root.attribute(u"active");
    if (!root.entryOfDomain(active))
        throw Exception(String(u"SideFileRepair - no locator of the active domain \"") + active + u"\"");
}

} // namespace

std::vector<SideFileRepair::Repair> SideFileRepair::repairDamaged(const String& configFolder)
{
    std::vector<Repair> repairs;
    for (const String& name : ShippedConfiguration::configFileNames()) {
        const String path = configFolder + name;
        if (!pathExists(path)) continue;
        try {
            read(path, name);
            // A file that reads well ends its turn here, so the replacement below is reached only
            // from the catch.
            continue;
        } catch (const Exception& e) {
            // Recorded before the replacement is tried, so the fault is reported even if that
            // fails; back() below is this entry.
            repairs.push_back(Repair{path, e.describe(), String(), String()});
        }
        try {
            repairs.back().keptAs = ShippedConfiguration::replaceWithShippedCopy(configFolder, name);
        } catch (const Exception& e) {
            // A failed replacement is noted in the record and does not stop the check of the
            // remaining files.
            repairs.back().failure = e.describe();
        }
    }
    return repairs;
}

void SideFileRepair::read(const String& path, const String& name)
{
    if (name == currentPriceLocatorsFileName) return readLocators<XMLCurrentPriceLocators>(path);
    if (name == codeSearchLocatorsFileName) return readLocators<XMLCodeSearchLocators>(path);
    if (name == historicalPricesLocatorsFileName) return readLocators<XMLHistoricalPricesLocators>(path);
    // Any name other than the three above is decoded as country options, so a further kind of side
    // file needs its own branch before this.
    XMLCountryOptions options;
    options.decodeFile(path);
}

String SideFileRepair::report(const std::vector<Repair>& repairs)
{
    String text;
    // The blank line is put only between entries, so one repair gives its text alone.
    for (const Repair& repair : repairs) text += (text.empty() ? String() : String(u"\n\n")) + describe(repair);
    return text;
}

String SideFileRepair::describe(const Repair& repair)
{
    const String unreadable = String(u"Korvel could not read its file\n") + repair.path + u"\n(" + repair.fault + u").";
    if (repair.keptAs.empty())
        return unreadable + u"\nIt could not be replaced by the copy that came with Korvel (" + repair.failure + u").";
    return unreadable + u"\nIt has been replaced by the copy that came with Korvel; your file is kept as\n" +
           repair.keptAs;
}

} // namespace Korvel
