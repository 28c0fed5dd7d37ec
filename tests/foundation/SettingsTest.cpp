/*
 * Checks that typed settings kept through Settings in a FOX registry come back as written, or as
 * their defaults, whatever text their names hold. The fixture gives the running test its own
 * registry file, and Settings works on the registry object it is handed. Tests about the file
 * itself write in an inner scope, call writeOut, and open the same file again, so what they then
 * read has passed through the disk. Others read back from the same object, or put a damaged entry
 * in place first. The long-name test runs a table of write and check pairs, with a set of ordinary
 * settings beside each to show damage to neighbours.
 */
#include "foundation/Exception.h"
#include "foundation/Settings.h"
#include "support/GuiApplication.h"
#include "support/Precondition.h"
#include "support/TestEnvironment.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Each test keeps its own registry file (application key = test name) in the
// test home, so tests run in one process do not meet.
class SettingsStore : public ::testing::Test
{
protected:
    // The test framework has a current test only while one runs, so this must be called from the
    // fixture or a test body, not from static set-up. Renaming a test also renames its registry
    // file.
    std::string appKey() const { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    // A file of the test's own, or, with a name, one of several.
    std::unique_ptr<FX::FXRegistry> open(const std::string& file = "") const
    {
        // The suffix is joined to the test name, so "-3" gives a file beside the one without a
        // suffix. Reading happens here: a file put in place by hand must exist before this call,
        // and later changes to it are not seen by the returned object.
        auto registry = std::make_unique<FX::FXRegistry>((appKey() + file).c_str(), "Brindlemoor");
        registry->read();
        return registry;
    }

    // Reads the file of the registry opened without a suffix. It shows what is on disk, so entries
    // written only to the registry in memory are not in it until writeOut. HOME must be set, since
    // a null pointer cannot become a string.
    std::string fileText() const { return readFile(std::string(std::getenv("HOME")) + "/.foxrc/Brindlemoor/" + appKey()); }
};

// Puts both sides of a comparison in one order, as the tests do not rely on the order in which the
// store lists names. Duplicates stay, so a name listed twice still fails the comparison. The list
// is taken by value and the caller's own is left as it was.
std::vector<String> sorted(std::vector<String> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Names from users, imported files and the quote site, each of which could
// break the store's file format if written raw.
const std::vector<String>& awkwardNames()
{
    // "%41" is here because a store that escapes with percent signs but leaves "%" itself alone
    // would give it back as "A". The outer blanks, the line ends and the "=" are characters a
    // line-based "key=value" file would otherwise trim or split at.
    static const std::vector<String> names = {
        String(u"Tech"),          String(u"[Tech]"),         String(u"a]b"),
        String(u"x=y"),           String(u"line\nbreak"),    String(u"cr\rhere"),
        String(u"  outer blanks  "), String(u"\u00dcn\u00efc\u00f8d\u00e9 \u20ac \u682a"),
        String(u"#not a comment"), String(u"!bang"),         String(u";semi"),
        String(u"100%"),          String(u"%41"),            String(u"tab\tin"),
        String(u"q\"uote\\"),     String(u"BHP.AX"),
    };
    return names;
}

} // namespace

TEST_F(SettingsStore, AnEmptyStoreGivesEveryDefault)
{
    // No file was written under this test's name, so each value below is the default carried by
    // the Setting itself.
    auto registry = open();
    Settings settings(*registry);
    EXPECT_EQ(settings.read(Settings::currentPriceUpdateMins), 10u);
    EXPECT_EQ(settings.read(Settings::historicalPriceUpdateHours), 8u);
    EXPECT_EQ(settings.read(Settings::splitRatioDetect), 2.0);
    EXPECT_EQ(settings.read(Settings::reverseSplitRatioDetect), 2.0);
    EXPECT_EQ(settings.read(Settings::indexTrendShort), 10.0);
    EXPECT_EQ(settings.read(Settings::indexTrendLong), 30.0);
    EXPECT_EQ(settings.read(Settings::autoMinMaxPrices), 0u);
    EXPECT_EQ(settings.read(Settings::trayFormat), String());
    EXPECT_EQ(settings.read(Settings::hideLastFYTransactions), 0u);
    EXPECT_EQ(settings.read(Settings::mainWidth), 1024u);
    EXPECT_EQ(settings.read(Settings::mainHeight), 720u);
    EXPECT_EQ(settings.read(Settings::mainX), 100u);
    EXPECT_EQ(settings.read(Settings::mainY), 100u);
    EXPECT_EQ(settings.read(Settings::portfoliosSplitter), 200u);
    EXPECT_EQ(settings.read(Settings::watchlistsSplitter), 200u);
    EXPECT_EQ(settings.read(Settings::minimizeWarn), 0);
    EXPECT_EQ(settings.read(Settings::brokerage), 50.0);
    EXPECT_EQ(settings.read(Settings::country), String());
    EXPECT_EQ(settings.read(Settings::warning(String(u"system tray notification"))), 0);
    EXPECT_EQ(settings.read(Settings::minValue(String(u"BHP.AX"))), 0.0);
    EXPECT_EQ(settings.read(Settings::maxValue(String(u"BHP.AX"))), 0.0);
    // The last argument is the default for the column: true reads as 1 and, on the next line,
    // false reads as 0.
    EXPECT_EQ(settings.read(Settings::visibleColumn(String(u"Shares Held Table"), String(u"Code"), true)), 1u);
    EXPECT_EQ(settings.read(Settings::visibleColumn(String(u"Shares Held Table"), String(u"Yield"), false)), 0u);
    EXPECT_EQ(settings.read(Settings::columnsReset(String(u"Shares Held Table"))), 0u);
    EXPECT_TRUE(settings.watchlistNames().empty());
}

TEST_F(SettingsStore, KeysHaveTheirFixedSectionsAndNames)
{
    // These texts are the addresses of values in files already saved. If a section or key changes,
    // stored values are no longer found and reads fall back to the defaults.
    EXPECT_EQ(Settings::portfoliosSplitter.section, "Gui Settings");
    EXPECT_EQ(Settings::portfoliosSplitter.key, "X Splitter Portfolios");
    EXPECT_EQ(Settings::watchlistExists(String(u"Tech")).section, "Watchlist Tech");
    EXPECT_EQ(Settings::watchlistExists(String(u"Tech")).key, "watchlist exists");
    EXPECT_EQ(Settings::minValue(String(u"BHP.AX")).key, "minvalue - BHP.AX");
    EXPECT_EQ(Settings::maxValue(String(u"BHP.AX")).section, "Watchlists");
    EXPECT_EQ(Settings::visibleColumn(String(u"Shares Held Table"), String(u"Code"), true).section,
              "Visible Columns Shares Held Table");
    // The text that is a section name for visibleColumn is here a key in "Upgrades", so the mark
    // of a reset lies outside the section it is about.
    const Setting<unsigned> reset = Settings::columnsReset(String(u"Shares Held Table"));
    EXPECT_EQ(reset.section, "Upgrades");
    EXPECT_EQ(reset.key, "Visible Columns Shares Held Table");
    EXPECT_EQ(Settings::warning(String(u"BHPmin warning")).section, "Warnings");
}

TEST_F(SettingsStore, OutsideNamesRoundTripThroughTheFile)
{
    {
        // The scope ends the first registry before the second is opened, so the checks below
        // cannot be met from memory.
        auto registry = open();
        Settings settings(*registry);
        for (const String& name : awkwardNames()) {
            settings.write(Settings::watchlistExists(name), 1);
            // Each name is used both as part of a section name and as a key, since different
            // characters do harm in the two places: "]" ends a section header, "=" ends a key.
            // Sixteen names with sixteen codes each make 256 entries.
            for (const String& code : awkwardNames()) settings.write(Settings::watchlistCode(name, code), 1);
            settings.write(Settings::minValue(name), 1.25);
            // Written as 0 against a default of 1, so a lost entry would show. The other values
            // written here differ from their defaults for the same reason.
            settings.write(Settings::visibleColumn(name, name, true), 0);
            settings.write(Settings::warning(name), 1);
        }
        settings.write(Settings::trayFormat, String(u"  my \"super\"\nfund \u20ac "));
        settings.writeOut();
    }
    auto registry = open();
    Settings settings(*registry);
    EXPECT_EQ(sorted(settings.watchlistNames()), sorted(awkwardNames()));
    for (const String& name : awkwardNames()) {
        SCOPED_TRACE(name.toUTF8());
        EXPECT_EQ(sorted(settings.watchlistCodes(name)), sorted(awkwardNames()));
        EXPECT_TRUE(settings.exists(Settings::watchlistExists(name)));
        EXPECT_EQ(settings.read(Settings::minValue(name)), 1.25);
        EXPECT_EQ(settings.read(Settings::visibleColumn(name, name, true)), 0u);
        EXPECT_EQ(settings.read(Settings::warning(name)), 1);
    }
    EXPECT_EQ(settings.read(Settings::trayFormat), String(u"  my \"super\"\nfund \u20ac "));
    EXPECT_NE(fileText().find("[Watchlist Tech]"), std::string::npos) << "an ordinary name is stored as it is";
}

TEST_F(SettingsStore, ANameCannotWriteASettingOfItsOwnChoosing)
{
    // Written raw into a section header, the "]" and line break would end that header, the next
    // two lines would set the price update to 0, and the open "[Watchlist y" would take the
    // closing bracket meant for the real header.
    const String evil(u"x]\n[Operation]\nCurrentPriceUpdateMins=0\n[Watchlist y");
    {
        auto registry = open();
        Settings settings(*registry);
        // The same text goes in as part of a section name, then as a key in two different
        // sections.
        settings.write(Settings::watchlistExists(evil), 1);
        settings.write(Settings::watchlistCode(String(u"Tech"), evil), 1);
        settings.write(Settings::warning(evil), 1);
        settings.writeOut();
    }
    auto registry = open();
    Settings settings(*registry);
    // Nothing in this test writes to the Operation section, so its mere presence would mean the
    // name had been read as file syntax.
    EXPECT_FALSE(settings.exists(Settings::currentPriceUpdateMins));
    EXPECT_FALSE(settings.sectionExists(Settings::operationSection));
    // "Tech" is listed although only a code was written for it and not its "watchlist exists"
    // entry: a section with a code in it is enough.
    EXPECT_EQ(sorted(settings.watchlistNames()), sorted({evil, String(u"Tech")}));
    EXPECT_EQ(settings.watchlistCodes(String(u"Tech")), std::vector<String>{evil});
}

// A line without a key, as a user editing the file may leave, is kept by the
// toolkit under an empty key, whose every use ends the program.
TEST_F(SettingsStore, ALineWithoutAKeyIsNoEntry)
{
    const std::string folder = std::string(std::getenv("HOME")) + "/.foxrc/Brindlemoor";
    // The registry has not been written yet, so its folder may be missing and is made here before
    // the file is put in it.
    std::filesystem::create_directories(folder);
    writeFile(folder + "/" + appKey(), "[Watchlist W]\nwatchlist exists=1\n=1\nBHP.AX=1\n = 2\n\n"
                                       "[Warnings]\n=1\n\n[Visible Columns T]\n=0\n");
    auto registry = open();
    Settings settings(*registry);
    // Of the lines under the header, "watchlist exists" is the marker and "=1" and " = 2" have no
    // key, which leaves one code. ASSERT stops the test here, before the loop would use a wrong
    // list.
    ASSERT_EQ(settings.watchlistCodes(String(u"W")), std::vector<String>{String(u"BHP.AX")});
    // What the watchlist's table does with each of its codes.
    for (const String& code : settings.watchlistCodes(String(u"W"))) {
        EXPECT_EQ(settings.read(Settings::watchlistCode(String(u"W"), code)), 1);
        EXPECT_TRUE(settings.exists(Settings::watchlistCode(String(u"W"), code)));
    }

    // A setting whose name from outside is empty has no key: it is never there.
    const String none;
    // Reading gives the default, exists is false and remove does nothing, but a write throws, so
    // that a value which cannot be kept is not lost silently.
    EXPECT_EQ(settings.read(Settings::watchlistCode(String(u"W"), none)), 0);
    EXPECT_FALSE(settings.exists(Settings::watchlistCode(String(u"W"), none)));
    settings.remove(Settings::watchlistCode(String(u"W"), none));
    EXPECT_EQ(settings.read(Settings::warning(none)), 0);
    // The answer is the default 1, although the file has "=0" in this very section: the line
    // without a key is not taken for the setting.
    EXPECT_EQ(settings.read(Settings::visibleColumn(String(u"T"), none, true)), 1u);
    EXPECT_THROW(settings.write(Settings::watchlistCode(String(u"W"), none), 1), Exception);
    EXPECT_THROW(settings.write(Settings::visibleColumn(String(u"T"), none, true), 0u), Exception);
    // Built by hand with an empty key, so that the real and text forms of write are tried too; the
    // two writes above cover int and unsigned.
    EXPECT_THROW(settings.write(Setting<double>{"Finance", "", 0.0}, 1.5), Exception);
    EXPECT_THROW(settings.write(Setting<String>{"Finance", "", String()}, String(u"x")), Exception);

    // Removing the last code leaves the "watchlist exists" marker, so an empty watchlist is still
    // a watchlist.
    settings.remove(Settings::watchlistCode(String(u"W"), String(u"BHP.AX")));
    EXPECT_TRUE(settings.watchlistCodes(String(u"W")).empty());
    EXPECT_TRUE(settings.exists(Settings::watchlistExists(String(u"W"))));
}

TEST_F(SettingsStore, ValuesOfEveryTypeAreWrittenReadAndRemoved)
{
    auto registry = open();
    Settings settings(*registry);
    settings.write(Settings::currentPriceUpdateMins, 71582u);
    settings.write(Settings::minimizeWarn, -3);
    settings.write(Settings::brokerage, 19.95);
    settings.write(Settings::country, String(u"Australia"));
    EXPECT_EQ(settings.read(Settings::currentPriceUpdateMins), 71582u);
    EXPECT_EQ(settings.read(Settings::minimizeWarn), -3);
    EXPECT_EQ(settings.read(Settings::brokerage), 19.95);
    EXPECT_EQ(settings.read(Settings::country), String(u"Australia"));

    // A removed setting goes back to its default, 50, and not to zero or to the 19.95 written
    // before.
    settings.remove(Settings::brokerage);
    EXPECT_FALSE(settings.exists(Settings::brokerage));
    EXPECT_EQ(settings.read(Settings::brokerage), 50.0);

    settings.write(Settings::warning(String(u"updates1")), 1);
    settings.removeSection(Settings::warningsSection);
    EXPECT_EQ(settings.read(Settings::warning(String(u"updates1"))), 0);

    settings.write(Settings::watchlistExists(String(u"Tech")), 1);
    settings.write(Settings::watchlistCode(String(u"Tech"), String(u"BHP.AX")), 1);
    EXPECT_EQ(settings.watchlistCodes(String(u"Tech")), std::vector<String>{String(u"BHP.AX")})
        << "\"watchlist exists\" is not a code";
    EXPECT_EQ(settings.watchlistNames(), std::vector<String>{String(u"Tech")})
        << "\"Watchlists\" is not a watchlist";
}

// German numbers have a decimal comma. A locale-bound write would put "2,5" in the file, and a
// locale-bound read would stop at the point of "2.5" and give 2, which is also this setting's
// default; 2.5 differs from both.
TEST_F(SettingsStore, RealsKeepTheirDecimalPointWhateverTheNumericLocale)
{
    // setlocale returns null when the locale is not installed. The change holds for the whole
    // process, not just for this test.
    REQUIRE_PRECONDITION(std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) << "no German locale installed";
    {
        auto registry = open();
        Settings settings(*registry);
        settings.write(Settings::splitRatioDetect, 2.5);
        settings.writeOut();
    }
    // Opened and read while the German locale is still in force, so that reading is tested under
    // it as well as writing.
    auto registry = open();
    const double value = Settings(*registry).read(Settings::splitRatioDetect);
    // Set back before the checks, so that tests run later in this process do not inherit the
    // comma.
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(value, 2.5);
    EXPECT_NE(fileText().find("SplitRatioDetect=2.5"), std::string::npos) << fileText();
}

TEST_F(SettingsStore, AnUnreadableRealGivesTheDefault)
{
    auto registry = open();
    // Goes to the registry directly, as the typed write takes only a double here and could not
    // store such a text.
    registry->writeStringEntry("Finance", "Brokerage", "lots");
    EXPECT_EQ(Settings(*registry).read(Settings::brokerage), 50.0);
}

namespace {

// Settings of every kind, written around the hostile ones, so that an entry
// the toolkit files under the wrong section, cuts or drops shows.
void writeOrdinarySettings(Settings& settings)
{
    // Every value here differs from the default of its setting, so an entry that is lost cannot
    // pass for one that was kept.
    settings.write(Settings::brokerage, 12.5);
    settings.write(Settings::currentPriceUpdateMins, 15u);
    settings.write(Settings::minimizeWarn, 1);
    settings.write(Settings::country, String(u"Australia"));
    settings.write(Settings::trayFormat, String(u"Super \u20ac"));
    settings.write(Settings::watchlistExists(String(u"Tech")), 1);
    settings.write(Settings::watchlistCode(String(u"Tech"), String(u"BHP.AX")), 1);
    settings.write(Settings::minValue(String(u"BHP.AX")), 30.25);
    settings.write(Settings::visibleColumn(String(u"Shares Held Table"), String(u"Yield"), false), 1u);
    settings.write(Settings::warning(String(u"BHPmin warning")), 1);
}

// The values must match writeOrdinarySettings. The codes of "Tech" are compared as a whole list,
// so a foreign entry filed in that section fails as well as a missing one. Watchlist names are
// left to the cases, which add different ones.
void expectOrdinarySettings(const Settings& settings)
{
    EXPECT_EQ(settings.read(Settings::brokerage), 12.5);
    EXPECT_EQ(settings.read(Settings::currentPriceUpdateMins), 15u);
    EXPECT_EQ(settings.read(Settings::minimizeWarn), 1);
    EXPECT_EQ(settings.read(Settings::country), String(u"Australia"));
    EXPECT_EQ(settings.read(Settings::trayFormat), String(u"Super \u20ac"));
    EXPECT_EQ(settings.watchlistCodes(String(u"Tech")), std::vector<String>{String(u"BHP.AX")});
    EXPECT_EQ(settings.read(Settings::minValue(String(u"BHP.AX"))), 30.25);
    EXPECT_EQ(settings.read(Settings::visibleColumn(String(u"Shares Held Table"), String(u"Yield"), false)), 1u);
    EXPECT_EQ(settings.read(Settings::warning(String(u"BHPmin warning"))), 1);
}

String repeated(const char16_t* text, int times)
{
    String out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The byte count is the size of the value as it stands in the file, not the length of the text
// passed to write.
std::string tooLong(const char* key, const char* section, size_t bytes)
{
    return std::string("Settings::write - the value of ") + key + " in " + section + " is too long to keep: " +
           std::to_string(bytes) + " bytes in the settings file, at most 1024";
}

} // namespace

TEST_F(SettingsStore, LongNamesAndValuesLeaveEveryOtherSettingIntact)
{
    const String brackets = repeated(u"[", 700); // 2,100 bytes once encoded
    // As a table name this puts the long text in a section name through visibleColumn and in a key
    // through columnsReset.
    const String watchlistTable = String(u"Watchlist ") + brackets;
    const String longCode = repeated(u"]=", 700);
    // Each case writes its hostile entries after the ordinary settings and checks them in a
    // registry opened anew. Cases whose write is refused have nothing to check of their own and
    // leave it to the ordinary settings.
    const struct
    {
        const char* hostile;
        std::function<void(Settings&)> write;
        std::function<void(const Settings&)> expect;
    } cases[] = {
        {"a watchlist named with 700 \"[\"",
         [&](Settings& settings) {
             settings.write(Settings::watchlistExists(brackets), 1);
             settings.write(Settings::watchlistCode(brackets, String(u"NAB.AX")), 1);
             settings.write(Settings::visibleColumn(watchlistTable, String(u"Code"), true), 0u);
             settings.write(Settings::columnsReset(watchlistTable), 1u);
         },
         [&](const Settings& settings) {
             EXPECT_EQ(sorted(settings.watchlistNames()), sorted({String(u"Tech"), brackets}));
             EXPECT_EQ(settings.watchlistCodes(brackets), std::vector<String>{String(u"NAB.AX")});
             EXPECT_EQ(settings.read(Settings::visibleColumn(watchlistTable, String(u"Code"), true)), 0u);
             EXPECT_EQ(settings.read(Settings::columnsReset(watchlistTable)), 1u);
         }},
        {"two long watchlist names that begin alike",
         [&](Settings& settings) {
             // The names share their first 700 characters and differ only in the last. Cutting
             // long names at a fixed length would merge the two into one watchlist holding both
             // codes.
             settings.write(Settings::watchlistCode(brackets + u"a", String(u"A")), 1);
             settings.write(Settings::watchlistCode(brackets + u"b", String(u"B")), 1);
         },
         [&](const Settings& settings) {
             EXPECT_EQ(sorted(settings.watchlistNames()), sorted({String(u"Tech"), brackets + u"a", brackets + u"b"}));
             EXPECT_EQ(settings.watchlistCodes(brackets + u"a"), std::vector<String>{String(u"A")});
             EXPECT_EQ(settings.watchlistCodes(brackets + u"b"), std::vector<String>{String(u"B")});
         }},
        {"a watchlist name too long to keep whole, 3,000 bytes",
         [&](Settings& settings) { settings.write(Settings::watchlistCode(String(3000, u'w'), String(u"W")), 1); },
         [&](const Settings& settings) {
             const std::vector<String> names = settings.watchlistNames();
             // Must be an ASSERT, since the next line reads both elements. It then takes whichever
             // is not "Tech", as the order of the list is not relied on.
             ASSERT_EQ(names.size(), 2u);
             const String listed = names[0] == String(u"Tech") ? names[1] : names[0];
             EXPECT_EQ(listed.substr(0, 200), String(200, u'w')) << "it lists back shortened";
             // The shortened name from the list and the full name must both lead to the same
             // section, or a watchlist chosen from the list would look empty.
             EXPECT_EQ(settings.watchlistCodes(listed), std::vector<String>{String(u"W")});
             EXPECT_EQ(settings.watchlistCodes(String(3000, u'w')), std::vector<String>{String(u"W")});
         }},
        {"a code of 2,100 bytes",
         [&](Settings& settings) {
             settings.write(Settings::watchlistCode(String(u"Mining"), longCode), 1);
             settings.write(Settings::maxValue(longCode), 2.5);
         },
         [&](const Settings& settings) {
             EXPECT_TRUE(settings.exists(Settings::watchlistCode(String(u"Mining"), longCode)));
             EXPECT_EQ(settings.watchlistCodes(String(u"Mining")).size(), 1u);
             EXPECT_EQ(settings.read(Settings::maxValue(longCode)), 2.5);
         }},
        {"a notice key of 2,500 bytes",
         [&](Settings& settings) { settings.write(Settings::warning(String(2500, u'n')), 1); },
         [&](const Settings& settings) { EXPECT_EQ(settings.read(Settings::warning(String(2500, u'n'))), 1); }},
        {"a value of 3,000 bytes",
         [&](Settings& settings) {
             try {
                 // The line after this is reached only if nothing was thrown. The refused write
                 // must also leave the earlier value in place: expectOrdinarySettings still wants
                 // "Super" and the euro sign.
                 settings.write(Settings::trayFormat, String(3000, u'v'));
                 ADD_FAILURE() << "written";
             } catch (const Exception& e) {
                 // The size named is two bytes more than the 3,000 letters, because it is that of
                 // the value in its stored form.
                 EXPECT_EQ(e.message.toUTF8(), tooLong("TrayFormat", "Operation", 3002));
             }
         },
         [&](const Settings&) {}},
        {"a value of 300 euro signs, 3,600 bytes in the file",
         [&](Settings& settings) {
             // Each euro sign is three bytes in UTF-8 and takes twelve in the file. The 300 make
             // 900 bytes of UTF-8, under the limit of 1024, but 3,600 as stored, so the limit has
             // to be applied after encoding.
             EXPECT_THROW(settings.write(Settings::country, repeated(u"\u20ac", 300)), Exception);
         },
         [&](const Settings&) {}},
        {"the longest value kept, 1,000 bytes",
         [&](Settings& settings) { settings.write(Settings::trayFormat, String(1000, u'v')); },
         [&](const Settings& settings) {
             EXPECT_EQ(settings.read(Settings::trayFormat), String(1000, u'v'));
             // The ordinary settings expect their own tray format back.
             const_cast<Settings&>(settings).write(Settings::trayFormat, String(u"Super \u20ac"));
         }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].hostile);
        // Every case has its own file, "-0" for the first, so one case's entries cannot hide or
        // cause a failure in the next.
        const std::string file = "-" + std::to_string(i);
        {
            auto registry = open(file);
            Settings settings(*registry);
            // Comes before the hostile write, so that the case shows whether that write damages
            // entries already there or, when it is refused, changes the old value.
            writeOrdinarySettings(settings);
            cases[i].write(settings);
            settings.writeOut();
        }
        auto registry = open(file);
        Settings settings(*registry);
        // Must run before the ordinary check: the case with the longest value reads its own tray
        // format and then puts back the one that check expects.
        cases[i].expect(settings);
        expectOrdinarySettings(settings);
    }
}
