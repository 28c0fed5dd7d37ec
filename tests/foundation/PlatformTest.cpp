/*
 * Checks LinuxPlatform against the real system: folders on disk, locale texts for dates and
 * amounts, the desktop opener, the tick counter, file versions and the process list. Fixtures
 * redirect environment variables to temporary folders before a platform is asked anything, and
 * locale changes last only for a scope. Date and amount texts are checked in both directions,
 * written and read back, and the UTF-8 variants against the 16-bit ones. Amount checks pass over
 * locales the machine lacks, so how much they cover depends on what is installed.
 */
#include "Utf8String.h"

#include "foundation/Date.h"
#include "foundation/Exception.h"
#include "foundation/LinuxPlatform.h"
#include "support/Precondition.h"
#include "support/TestEnvironment.h"

#include "support/FailureText.h"
#include "support/ScopedLocale.h"
#include "support/ScopedVariable.h"
#include "support/StubDesktopOpener.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <monetary.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this; startSleeper hands it to posix_spawn so that the
// child gets this process's environment.
extern char** environ;

using namespace Korvel;
using Korvel::Test::messageOf;
using Korvel::Test::ScopedLocale;
using Korvel::Test::ScopedVariable;
using Korvel::Test::str;
using Korvel::Test::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

// A fresh data folder: XDG_DATA_HOME points into a new temporary folder.
class PlatformFolders : public ::testing::Test
{
protected:
    // The order of these members matters: the variable's initialiser reads the path of dataHome,
    // so the folder has to be declared, and thus built, first.
    TemporaryFolder dataHome;
    ScopedVariable variable{"XDG_DATA_HOME", dataHome.path().c_str()};
    LinuxPlatform platform;

    // The two levels below the data folder: the company's folder, then the product's, which holds
    // Config, Cache, Data and Report.
    std::string makerFolder() const { return dataHome.path() + "/Brindlemoor"; }
    std::string productFolder() const { return makerFolder() + "/Korvel"; }
};

} // namespace

// A single call for the home folder makes both levels and three subfolders. Report is left out
// until reportDirectory() is called.
TEST_F(PlatformFolders, FirstUseBuildsTheTreeWithoutReport)
{
    EXPECT_EQ(platform.userHomeDirectory(str("Korvel")), String(productFolder()));
    for (const char* sub : {"Config", "Cache", "Data"}) EXPECT_TRUE(fs::is_directory(productFolder() + "/" + sub)) << sub;
    EXPECT_FALSE(fs::exists(productFolder() + "/Report"));

    // These paths end in a slash, ready for a file name to be added, while userHomeDirectory()
    // returns its path without one.
    EXPECT_EQ(platform.configDirectory(str("Korvel")), String(productFolder() + "/Config/"));
    EXPECT_EQ(platform.cacheDirectory(str("Korvel")), String(productFolder() + "/Cache/"));
    EXPECT_EQ(platform.dataDirectory(str("Korvel")), String(productFolder() + "/Data/"));
    EXPECT_FALSE(fs::exists(productFolder() + "/Report"));
    // Report is made when it is asked for.
    EXPECT_EQ(platform.reportDirectory(str("Korvel")), String(productFolder() + "/Report/"));
    EXPECT_TRUE(fs::is_directory(productFolder() + "/Report"));
}

TEST_F(PlatformFolders, DeletedSubfolderIsCreatedAgainWhenAskedFor)
{
    // Builds the whole tree first, so that the removals below leave a product folder that exists
    // but is incomplete.
    platform.userHomeDirectory(str("Korvel"));
    fs::remove_all(productFolder() + "/Data");
    fs::remove_all(productFolder() + "/Cache");
    Korvel::Test::writeFile(productFolder() + "/Config/kept.xml", "<kept/>");

    EXPECT_EQ(platform.userHomeDirectory(str("Korvel")), String(productFolder()));
    EXPECT_FALSE(fs::exists(productFolder() + "/Data")); // the home itself leaves an existing tree alone
    // The call for a subfolder makes that subfolder itself, since the home call above left the gap
    // open.
    EXPECT_EQ(platform.dataDirectory(str("Korvel")), String(productFolder() + "/Data/"));
    EXPECT_TRUE(fs::is_directory(productFolder() + "/Data"));
    EXPECT_EQ(platform.cacheDirectory(str("Korvel")), String(productFolder() + "/Cache/"));
    EXPECT_TRUE(fs::is_directory(productFolder() + "/Cache"));
    // Filling the gaps must not touch what the user already has in the other folders.
    EXPECT_EQ(Korvel::Test::readFile(productFolder() + "/Config/kept.xml"), "<kept/>");
}

TEST_F(PlatformFolders, FallsBackToLocalShareBelowHome)
{
    TemporaryFolder home;
    ScopedVariable homeVariable("HOME", home.path().c_str());
    const std::string expected = home.path() + "/.local/share/Brindlemoor/Korvel";
    // Unset, empty and relative values all count as no value, so each of them leads to
    // .local/share below HOME.
    for (const char* dataHomeValue : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        // Despite its name this also sets the empty and the relative value; only the null pointer
        // stands for an unset variable. It hides the fixture's value for one turn of the loop.
        ScopedVariable unset("XDG_DATA_HOME", dataHomeValue);
        EXPECT_EQ(platform.dataDirectory(str("Korvel")), String(expected + "/Data/"));
    }
    EXPECT_TRUE(fs::is_directory(expected + "/Data"));
}

// The state folder stands apart from the data folder, and is not made by
// asking where it is.
TEST_F(PlatformFolders, TheStateFolderFollowsTheBaseDirectoryRules)
{
    TemporaryFolder home;
    ScopedVariable homeVariable("HOME", home.path().c_str());
    TemporaryFolder stateHome;
    // The null row stands for an unset variable. It and the relative path both fall back to
    // .local/state below HOME, while an absolute path is taken as it is.
    const struct
    {
        const char* value;
        std::string expected;
    } cases[] = {
        {stateHome.path().c_str(), stateHome.path()},
        {nullptr, home.path() + "/.local/state"},
        {"relative/path", home.path() + "/.local/state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ScopedVariable state("XDG_STATE_HOME", c.value);
        // One platform object answers all the rows, so the variable has to be read at each call;
        // an answer kept from the first row would fail the second.
        EXPECT_EQ(platform.userStateDirectory(), String(c.expected));
    }
    EXPECT_FALSE(fs::exists(home.path() + "/.local/state"));
}

TEST_F(PlatformFolders, ReportsFoldersThatCannotBeMade)
{
    // A plain file on the folder's name makes creation fail for root too, which removing
    // permissions would not.
    Korvel::Test::writeFile(makerFolder(), "a file where the maker folder belongs");
    EXPECT_EQ(messageOf([&] { platform.userHomeDirectory(str("Korvel")); }),
              str("LinuxPlatform::userHomeDirectory - CreateDirectory(companyFolder) failed!"));
    fs::remove(makerFolder());

    // With the company folder in place the failure moves one level down. The message names
    // userHomeDirectory although dataDirectory was called, because the subfolder calls go through
    // it first.
    fs::create_directory(makerFolder());
    Korvel::Test::writeFile(productFolder(), "a file where the product folder belongs");
    EXPECT_EQ(messageOf([&] { platform.dataDirectory(str("Korvel")); }),
              str("LinuxPlatform::userHomeDirectory - CreateDirectory(productFolder) failed!"));
    fs::remove(productFolder());

    // Restores the full tree, so that only the Data folder itself can fail. The message then comes
    // from dataDirectory and carries the path without its closing slash.
    platform.userHomeDirectory(str("Korvel"));
    fs::remove_all(productFolder() + "/Data");
    Korvel::Test::writeFile(productFolder() + "/Data", "a file where the Data folder belongs");
    EXPECT_EQ(messageOf([&] { platform.dataDirectory(str("Korvel")); }),
              String("Platform::dataDirectory - cannot create folder: " + productFolder() + "/Data"));
}

TEST_F(PlatformFolders, ExistingReadOnlyFoldersCountAsExisting)
{
    platform.userHomeDirectory(str("Korvel"));
    // Read and execute stay, so the folders can still be entered and listed, but nothing new can
    // be made in them. Config already exists, so asking for it must succeed.
    fs::permissions(makerFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(productFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(platform.configDirectory(str("Korvel")), String(productFolder() + "/Config/"));
    // Root may write whatever the permission bits say, so the refusal shows only for other users.
    // Report is the one subfolder not yet made, hence the one that needs the missing write
    // permission.
    if (geteuid() != 0) {
        EXPECT_EQ(messageOf([&] { platform.reportDirectory(str("Korvel")); }),
                  String("Platform::reportDirectory - cannot create folder: " + productFolder() + "/Report"));
    }
}

TEST(PlatformInstance, IsOneObjectUntilDestroyed)
{
    Platform* first = Platform::Instance();
    EXPECT_TRUE(Platform::hasInstance());
    EXPECT_EQ(Platform::Instance(), first);
    EXPECT_NE(dynamic_cast<LinuxPlatform*>(first), nullptr);
    // The pointer held in first dangles from here on. The next Instance() builds a new object,
    // which may land at the same address, so the test checks only that there is one.
    Platform::destroyInstance(); // deletes through the base
    EXPECT_FALSE(Platform::hasInstance());
    EXPECT_NE(Platform::Instance(), nullptr);
}

TEST(PlatformShortDate, PicturesFromTheLocaleFormat)
{
    // Padded fields become two letters and unpadded ones (%e, %-d) a single letter; the E and O
    // modifiers are dropped, and %F and %D are spelled out. A format with names, without all three
    // of day, month and year, or cut off after its last percent sign gives dd/MM/yyyy as a whole,
    // not a partly translated picture.
    const struct { const char* strftime; const char* picture; } cases[] = {
        {"%d/%m/%Y", "dd/MM/yyyy"},   {"%m/%d/%y", "MM/dd/yy"},     {"%e.%m.%Y", "d.MM.yyyy"},
        {"%Y-%m-%d", "yyyy-MM-dd"},   {"%F", "yyyy-MM-dd"},         {"%D", "MM/dd/yy"},
        {"%-d/%-m/%Y", "d/M/yyyy"},   {"%Oy/%Om/%Od", "yy/MM/dd"},  {"%d/%m/%Ey", "dd/MM/yy"},
        {"%Y年%m月%d日", "yyyy年MM月dd日"},
        {"%d %b %Y", "dd/MM/yyyy"},   {"%a %d/%m", "dd/MM/yyyy"},   {"day %d", "dd/MM/yyyy"},
        {"%d/%m/%", "dd/MM/yyyy"},
    };
    for (const auto& c : cases) EXPECT_EQ(LinuxPlatform::pictureFromStrftime(c.strftime), str(c.picture)) << c.strftime;

    ScopedLocale german(LC_TIME, "de_DE.UTF-8");
    // The German checks below mean nothing without the locale, so its absence is reported as an
    // unmet precondition.
    REQUIRE_PRECONDITION(german.active()) << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(LinuxPlatform().shortDatePicture(), str("dd.MM.yyyy"));
    EXPECT_EQ(LinuxPlatform().shortDateFormat(Date(2007, 3, 5)), str("05.03.2007"));
    // The German locale is still active here, so d/M/yyyy can come only from the constructor's
    // argument.
    EXPECT_EQ(LinuxPlatform(str("d/M/yyyy")).shortDatePicture(), str("d/M/yyyy")); // an injected picture wins
}

namespace {

// Keeps apart the two ways a text can fail: parseShortDate returns false, or it throws.
enum class Reading { Accepted, Refused, InvalidDate };

// How a text fares with parseShortDate under a picture, and the date it was read as.
Reading readLocal(const LinuxPlatform& platform, const char* text, Date& out)
{
    try {
        // On Accepted the date read is in out; for the other two results the callers here do not
        // look at it.
        return platform.parseShortDate(str(text), out) ? Reading::Accepted : Reading::Refused;
    } catch (const Exception& e) {
        // The first 45 characters are the message up to the date, which differs from row to row.
        // The message names shortDateFormat because parsing writes the date it read back as text
        // to compare the two, and that writing throws when the date is out of range.
        EXPECT_EQ(e.message.substr(0, 45), str("LinuxPlatform::shortDateFormat - invalid date"));
        return Reading::InvalidDate;
    }
}

} // namespace

TEST(PlatformShortDate, RoundTripsEachPicture)
{
    // 5 March has one digit in both day and month, which shows the padding; 25 December needs two
    // digits even where the picture has a single letter.
    const Date march5(2007, 3, 5), christmas(2007, 12, 25);
    const struct { const char* picture; Date date; const char* written; } writes[] = {
        {"dd/MM/yyyy", march5, "05/03/2007"}, {"d/MM/yyyy", march5, "5/03/2007"},
        {"M/d/yyyy", march5, "3/5/2007"},     {"M/d/yyyy", christmas, "12/25/2007"},
        {"d/MM/yy", march5, "5/03/07"},       {"yyyy-MM-dd", march5, "2007-03-05"},
    };
    for (const auto& w : writes) {
        const LinuxPlatform platform{str(w.picture)};
        EXPECT_EQ(platform.shortDateFormat(w.date), str(w.written)) << w.picture;
        Date read(0u);
        EXPECT_EQ(readLocal(platform, w.written, read), Reading::Accepted) << w.picture << " " << w.written;
        EXPECT_EQ(read, w.date) << w.picture << " " << w.written;
    }

    // Fields are taken from the places the picture gives them. Under dd/MM/yyyy the text
    // "5/3/2007" has "/2" where the month belongs and "07" where the year does. A date that cannot
    // be written throws, and one that is written differently from the text is refused.
    const struct { const char* picture; const char* text; Reading expected; } refusals[] = {
        // Misread as month 0 of year 7, a date no locale form shows.
        {"dd/MM/yyyy", "5/3/2007", Reading::InvalidDate},
        {"d/MM/yyyy", "05/03/2007", Reading::InvalidDate},
        {"M/d/yyyy", "03/05/2007", Reading::InvalidDate},
        {"dd/MM/yyyy", "05/03/07", Reading::InvalidDate},
        {"d/MM/yy", "5/03/2007", Reading::Refused},  // read right, but written back as 5/03/07
        {"d/MM/yy", "5/3/07", Reading::Refused},     // 5 March 2007 is written 5/03/07
        {"dd/MM/yyyy", "31/02/2007", Reading::Refused},  // read as 3 March, which is not this text
        {"dd/MM/yyyy", "05/03/2007 ", Reading::Refused},
        {"dd/MM/yyyy", "", Reading::InvalidDate},
    };
    for (const auto& r : refusals) {
        Date read(0u);
        EXPECT_EQ(readLocal(LinuxPlatform(str(r.picture)), r.text, read), r.expected) << r.picture << " " << r.text;
    }
}

// A picture is read from the left, the longest field first; a lone "y" is text.
TEST(PlatformShortDate, PicturesAreReadLongestFieldFirst)
{
    // Traced for 5 March 2007: "ddd" is dd then d, so 05 and 5 give "055"; "yyyyy" is yyyy then a
    // plain y, giving "2007y"; "yyy" is yy then y, giving "07y".
    const struct { const char* picture; const char* written; } cases[] = {
        {"ddd.MMM.yyyyy", "055.033.2007y"}, {"yyy", "07y"}, {"d-M-y", "5-3-y"}, {"[dd]", "[05]"},
    };
    for (const auto& c : cases) {
        const LinuxPlatform platform{str(c.picture)};
        EXPECT_EQ(platform.shortDateFormat(Date(2007, 3, 5)), str(c.written)) << c.picture;
        std::string utf8;
        platform.appendShortDate(Date(2007, 3, 5), utf8);
        EXPECT_EQ(utf8, c.written) << c.picture;
    }
}

// Years 1601 to 9999 can be written, both ends included; the two dates that throw lie one day
// outside that range.
TEST(PlatformShortDate, RefusesDatesOutsideFourDigitYears)
{
    const LinuxPlatform platform(str("dd/MM/yyyy"));
    // The message writes the date as day/month/year without padding, whatever the picture: the
    // second one says 1/1/10000 under dd/MM/yyyy.
    EXPECT_EQ(messageOf([&] { platform.shortDateFormat(Date(1600, 12, 31)); }),
              str("LinuxPlatform::shortDateFormat - invalid date: 31/12/1600"));
    EXPECT_EQ(messageOf([&] { platform.shortDateFormat(Date(10000, 1, 1)); }),
              str("LinuxPlatform::shortDateFormat - invalid date: 1/1/10000"));
    EXPECT_EQ(platform.shortDateFormat(Date(1601, 1, 1)), str("01/01/1601"));
    EXPECT_EQ(platform.shortDateFormat(Date(9999, 12, 31)), str("31/12/9999"));
}

// The UTF-8 texts a table writes are the 16-bit texts in UTF-8, appended to
// what stands before, in pictures and locales of ASCII and of other letters
// (also a charset that is not UTF-8); a date no picture can show throws the
// same and leaves the text as it was.
TEST(PlatformShortDate, Utf8TextsAreTheTextsInUtf8)
{
    const Date dates[] = {Date(2007, 3, 5), Date(1995, 12, 25), Date(1601, 1, 1)};
    // The last picture has letters of three bytes each between its fields. Its literal is split
    // before the d because d is a hex digit and would otherwise be read as part of the escape
    // \x88.
    const char* pictures[] = {"dd/MM/yyyy", "M/d/yy", "yyyy-MM-dd", "yyyy\xE5\xB9\xB4" "M\xE6\x9C\x88" "d\xE6\x97\xA5"};
    for (const char* picture : pictures) {
        const LinuxPlatform platform{str(picture)};
        for (const Date& date : dates) {
            std::string utf8 = "before ";
            platform.appendShortDate(date, utf8);
            EXPECT_EQ(utf8, "before " + platform.shortDateFormat(date).toUTF8()) << picture;
        }
        // Starts with text already in place, to show that a failed append leaves no half-written
        // date behind.
        std::string utf8 = "kept";
        EXPECT_EQ(messageOf([&] { platform.appendShortDate(Date(1600, 12, 31), utf8); }),
                  str("LinuxPlatform::shortDateFormat - invalid date: 31/12/1600"));
        EXPECT_EQ(utf8, "kept");
    }
}

TEST(PlatformCurrency, Utf8TextsAreTheTextsInUtf8)
{
    const LinuxPlatform platform;
    // Includes an amount that rounds to zero from below, a tie at half a cent, and the two values
    // that are no ordinary numbers, NaN and infinity; the two functions have to agree on these as
    // well.
    const double amounts[] = {0.0, -0.004, 0.125, -1234.5, 1234567.891, 1e12 + 0.25, std::nan(""), HUGE_VAL};
    // Two of these use a charset other than UTF-8, so the bytes of the locale's currency sign must
    // be converted, not copied.
    const char* locales[] = {"C.UTF-8", "en_US.UTF-8", "en_GB.iso885915", "de_DE.UTF-8", "fr_CA.UTF-8", "ja_JP.eucjp"};
    for (const char* locale : locales) {
        ScopedLocale money(LC_MONETARY, locale);
        if (!money.active()) continue;
        for (const double amount : amounts) {
            std::string utf8 = "before ";
            platform.appendCurrency(amount, utf8);
            EXPECT_EQ(utf8, "before " + platform.currencyFormat(amount).toUTF8()) << locale << " " << amount;
        }
    }
}

TEST(PlatformCurrency, FollowsTheLocaleForNegativeAndZeroAmounts)
{
    const LinuxPlatform platform;
    {
        // This locale has no currency sign and no grouping, which leaves only the digits, the
        // point and the minus sign to compare.
        ScopedLocale plain(LC_MONETARY, "C.UTF-8");
        EXPECT_EQ(platform.currencyFormat(-1234.5), str("-1234.50"));
        EXPECT_EQ(platform.currencyFormat(0), str("0.00"));
        // 0.125 is stored exactly, so this is a true tie. Rounding ties to the even digit, as
        // printf does by default, would give 0.12.
        EXPECT_EQ(platform.currencyFormat(0.125), str("0.13")); // cents rounded half away from zero
        EXPECT_EQ(platform.currencyFormat(-0.125), str("-0.13"));
        // NaN has no amount to show and gives an empty text, not "nan".
        EXPECT_EQ(platform.currencyFormat(std::nan("")), String());
    }
    // The minus sign goes before the currency sign in the dollar locales and before the digits in
    // the German one, where the euro sign follows the number. Zero carries no sign.
    const struct { const char* locale; const char* negative; const char* zero; } cases[] = {
        {"en_US.UTF-8", "-$1,234.50", "$0.00"},
        {"en_AU.UTF-8", "-$1,234.50", "$0.00"},
        {"de_DE.UTF-8", "-1.234,50 €", "0,00 €"},
    };
    for (const auto& c : cases) {
        ScopedLocale money(LC_MONETARY, c.locale);
        if (!money.active()) continue;
        EXPECT_EQ(platform.currencyFormat(-1234.5), str(c.negative)) << c.locale;
        EXPECT_EQ(platform.currencyFormat(0), str(c.zero)) << c.locale;
    }
}

// Each locale's own form of an amount: symbol before or after, separated or
// not, the sign before, after or around (parentheses), digits grouped in
// threes or the Indian way, no, two or three decimals, and texts in a
// non-UTF-8 charset. Amounts are first rounded to cents half away from zero
// (0.005 shows as a cent, 2.675 as 2.67 since it is stored just below), then
// the locale rounds to its own decimals (1234.5 shows as 1,234 yen).
TEST(PlatformCurrency, EachLocaleShowsAmountsInItsOwnForm)
{
    const LinuxPlatform platform;
    // Chosen for their edges: -0.004 becomes a zero without a minus sign, 999.995 carries over
    // into a new thousands group, and the last two need several groups.
    const double amounts[] = {0.0,     -0.004,      0.005,        -0.005,      0.125,   -0.125,
                              2.675,   1234.5,      -1234.5,      1234567.891, -1234567.891,
                              999.995, 1e12 + 0.25, -98765432109.87};
    const struct
    {
        const char* locale;
        // The loop below takes an entry for each of the 14 amounts by index without a bounds
        // check, so a new amount needs a new entry in every row.
        std::vector<const char*> shown; // one per amount, in order
    } cases[] = {
        {"C.UTF-8", {"0.00", "0.00", "0.01", "-0.01", "0.13", "-0.13", "2.67", "1234.50", "-1234.50", "1234567.89", "-1234567.89", "1000.00", "1000000000000.25", "-98765432109.87"}},
        {"en_US.UTF-8", {"$0.00", "$0.00", "$0.01", "-$0.01", "$0.13", "-$0.13", "$2.67", "$1,234.50", "-$1,234.50", "$1,234,567.89", "-$1,234,567.89", "$1,000.00", "$1,000,000,000,000.25", "-$98,765,432,109.87"}},
        {"en_GB.iso885915", {"\xA3" "0.00", "\xA3" "0.00", "\xA3" "0.01", "-\xA3" "0.01", "\xA3" "0.13", "-\xA3" "0.13", "\xA3" "2.67", "\xA3" "1,234.50", "-\xA3" "1,234.50", "\xA3" "1,234,567.89", "-\xA3" "1,234,567.89", "\xA3" "1,000.00", "\xA3" "1,000,000,000,000.25", "-\xA3" "98,765,432,109.87"}},
        {"de_DE.UTF-8", {"0,00 \xE2\x82\xAC", "0,00 \xE2\x82\xAC", "0,01 \xE2\x82\xAC", "-0,01 \xE2\x82\xAC", "0,13 \xE2\x82\xAC", "-0,13 \xE2\x82\xAC", "2,67 \xE2\x82\xAC", "1.234,50 \xE2\x82\xAC", "-1.234,50 \xE2\x82\xAC", "1.234.567,89 \xE2\x82\xAC", "-1.234.567,89 \xE2\x82\xAC", "1.000,00 \xE2\x82\xAC", "1.000.000.000.000,25 \xE2\x82\xAC", "-98.765.432.109,87 \xE2\x82\xAC"}},
        {"fr_FR.UTF-8", {"0,00 \xE2\x82\xAC", "0,00 \xE2\x82\xAC", "0,01 \xE2\x82\xAC", "-0,01 \xE2\x82\xAC", "0,13 \xE2\x82\xAC", "-0,13 \xE2\x82\xAC", "2,67 \xE2\x82\xAC", "1\xE2\x80\xAF" "234,50 \xE2\x82\xAC", "-1\xE2\x80\xAF" "234,50 \xE2\x82\xAC", "1\xE2\x80\xAF" "234\xE2\x80\xAF" "567,89 \xE2\x82\xAC", "-1\xE2\x80\xAF" "234\xE2\x80\xAF" "567,89 \xE2\x82\xAC", "1\xE2\x80\xAF" "000,00 \xE2\x82\xAC", "1\xE2\x80\xAF" "000\xE2\x80\xAF" "000\xE2\x80\xAF" "000\xE2\x80\xAF" "000,25 \xE2\x82\xAC", "-98\xE2\x80\xAF" "765\xE2\x80\xAF" "432\xE2\x80\xAF" "109,87 \xE2\x82\xAC"}},
        {"de_CH.UTF-8", {"CHF 0.00", "CHF 0.00", "CHF 0.01", "CHF- 0.01", "CHF 0.13", "CHF- 0.13", "CHF 2.67", "CHF 1\xE2\x80\x99" "234.50", "CHF- 1\xE2\x80\x99" "234.50", "CHF 1\xE2\x80\x99" "234\xE2\x80\x99" "567.89", "CHF- 1\xE2\x80\x99" "234\xE2\x80\x99" "567.89", "CHF 1\xE2\x80\x99" "000.00", "CHF 1\xE2\x80\x99" "000\xE2\x80\x99" "000\xE2\x80\x99" "000\xE2\x80\x99" "000.25", "CHF- 98\xE2\x80\x99" "765\xE2\x80\x99" "432\xE2\x80\x99" "109.87"}},
        {"nl_NL.UTF-8", {"\xE2\x82\xAC 0,00", "\xE2\x82\xAC 0,00", "\xE2\x82\xAC 0,01", "\xE2\x82\xAC -0,01", "\xE2\x82\xAC 0,13", "\xE2\x82\xAC -0,13", "\xE2\x82\xAC 2,67", "\xE2\x82\xAC 1.234,50", "\xE2\x82\xAC -1.234,50", "\xE2\x82\xAC 1.234.567,89", "\xE2\x82\xAC -1.234.567,89", "\xE2\x82\xAC 1.000,00", "\xE2\x82\xAC 1.000.000.000.000,25", "\xE2\x82\xAC -98.765.432.109,87"}},
        {"ja_JP.UTF-8", {"\xEF\xBF\xA5" "0", "\xEF\xBF\xA5" "0", "\xEF\xBF\xA5" "0", "\xEF\xBF\xA5-0", "\xEF\xBF\xA5" "0", "\xEF\xBF\xA5-0", "\xEF\xBF\xA5" "3", "\xEF\xBF\xA5" "1,234", "\xEF\xBF\xA5-1,234", "\xEF\xBF\xA5" "1,234,568", "\xEF\xBF\xA5-1,234,568", "\xEF\xBF\xA5" "1,000", "\xEF\xBF\xA5" "1,000,000,000,000", "\xEF\xBF\xA5-98,765,432,110"}},
        {"en_IN", {"\xE2\x82\xB9" "0.00", "\xE2\x82\xB9" "0.00", "\xE2\x82\xB9" "0.01", "-\xE2\x82\xB9" "0.01", "\xE2\x82\xB9" "0.13", "-\xE2\x82\xB9" "0.13", "\xE2\x82\xB9" "2.67", "\xE2\x82\xB9" "1,234.50", "-\xE2\x82\xB9" "1,234.50", "\xE2\x82\xB9" "12,34,567.89", "-\xE2\x82\xB9" "12,34,567.89", "\xE2\x82\xB9" "1,000.00", "\xE2\x82\xB9" "10,00,00,00,00,000.25", "-\xE2\x82\xB9" "98,76,54,32,109.87"}},
        {"ar_KW.UTF-8", {"\xD8\xAF.\xD9\x83. 0.000", "\xD8\xAF.\xD9\x83. 0.000", "\xD8\xAF.\xD9\x83. 0.010", "\xD8\xAF.\xD9\x83. 0.010-", "\xD8\xAF.\xD9\x83. 0.130", "\xD8\xAF.\xD9\x83. 0.130-", "\xD8\xAF.\xD9\x83. 2.670", "\xD8\xAF.\xD9\x83. 1,234.500", "\xD8\xAF.\xD9\x83. 1,234.500-", "\xD8\xAF.\xD9\x83. 1,234,567.890", "\xD8\xAF.\xD9\x83. 1,234,567.890-", "\xD8\xAF.\xD9\x83. 1,000.000", "\xD8\xAF.\xD9\x83. 1,000,000,000,000.250", "\xD8\xAF.\xD9\x83. 98,765,432,109.870-"}},
        {"ps_AF", {"0 \xD8\x8B", "0 \xD8\x8B", "0 \xD8\x8B", "-0 \xD8\x8B", "0 \xD8\x8B", "-0 \xD8\x8B", "3 \xD8\x8B", "1\xD9\xAC" "234 \xD8\x8B", "-1\xD9\xAC" "234 \xD8\x8B", "1\xD9\xAC" "234\xD9\xAC" "568 \xD8\x8B", "-1\xD9\xAC" "234\xD9\xAC" "568 \xD8\x8B", "1\xD9\xAC" "000 \xD8\x8B", "1\xD9\xAC" "000\xD9\xAC" "000\xD9\xAC" "000\xD9\xAC" "000 \xD8\x8B", "-98\xD9\xAC" "765\xD9\xAC" "432\xD9\xAC" "110 \xD8\x8B"}},
        {"fr_CA.UTF-8", {"0,00 $", "0,00 $", "0,01 $", "(0,01 $)", "0,13 $", "(0,13 $)", "2,67 $", "1\xE2\x80\xAF" "234,50 $", "(1\xE2\x80\xAF" "234,50 $)", "1\xE2\x80\xAF" "234\xE2\x80\xAF" "567,89 $", "(1\xE2\x80\xAF" "234\xE2\x80\xAF" "567,89 $)", "1\xE2\x80\xAF" "000,00 $", "1\xE2\x80\xAF" "000\xE2\x80\xAF" "000\xE2\x80\xAF" "000\xE2\x80\xAF" "000,25 $", "(98\xE2\x80\xAF" "765\xE2\x80\xAF" "432\xE2\x80\xAF" "109,87 $)"}},
        {"en_HK.UTF-8", {"HK$0.00", "HK$0.00", "HK$0.01", "(HK$0.01)", "HK$0.13", "(HK$0.13)", "HK$2.67", "HK$1,234.50", "(HK$1,234.50)", "HK$1,234,567.89", "(HK$1,234,567.89)", "HK$1,000.00", "HK$1,000,000,000,000.25", "(HK$98,765,432,109.87)"}},
        {"ckb_IQ", {"+\xD8\xAF.\xD8\xB9 0.000", "+\xD8\xAF.\xD8\xB9 0.000", "+\xD8\xAF.\xD8\xB9 0.010", "\xD8\xAF.\xD8\xB9 0.010-", "+\xD8\xAF.\xD8\xB9 0.130", "\xD8\xAF.\xD8\xB9 0.130-", "+\xD8\xAF.\xD8\xB9 2.670", "+\xD8\xAF.\xD8\xB9 1,234.500", "\xD8\xAF.\xD8\xB9 1,234.500-", "+\xD8\xAF.\xD8\xB9 1,234,567.890", "\xD8\xAF.\xD8\xB9 1,234,567.890-", "+\xD8\xAF.\xD8\xB9 1,000.000", "+\xD8\xAF.\xD8\xB9 1,000,000,000,000.250", "\xD8\xAF.\xD8\xB9 98,765,432,109.870-"}},
        {"kk_KZ.UTF-8", {"0,00\xE2\x82\xB8", "0,00\xE2\x82\xB8", "0,01\xE2\x82\xB8", "-0,01 \xE2\x82\xB8", "0,13\xE2\x82\xB8", "-0,13 \xE2\x82\xB8", "2,67\xE2\x82\xB8", "1\xE2\x80\xAF" "234,50\xE2\x82\xB8", "-1\xE2\x80\xAF" "234,50 \xE2\x82\xB8", "1\xE2\x80\xAF" "234\xE2\x80\xAF" "567,89\xE2\x82\xB8", "-1\xE2\x80\xAF" "234\xE2\x80\xAF" "567,89 \xE2\x82\xB8", "1\xE2\x80\xAF" "000,00\xE2\x82\xB8", "1\xE2\x80\xAF" "000\xE2\x80\xAF" "000\xE2\x80\xAF" "000\xE2\x80\xAF" "000,25\xE2\x82\xB8", "-98\xE2\x80\xAF" "765\xE2\x80\xAF" "432\xE2\x80\xAF" "109,87 \xE2\x82\xB8"}},
        {"en_IL", {"\xE2\x82\xAA 0.00", "\xE2\x82\xAA 0.00", "\xE2\x82\xAA 0.01", "\xE2\x82\xAA 0.01-", "\xE2\x82\xAA 0.13", "\xE2\x82\xAA 0.13-", "\xE2\x82\xAA 2.67", "\xE2\x82\xAA 1,234.50", "\xE2\x82\xAA 1,234.50-", "\xE2\x82\xAA 1,234,567.89", "\xE2\x82\xAA 1,234,567.89-", "\xE2\x82\xAA 1,000.00", "\xE2\x82\xAA 1,000,000,000,000.25", "\xE2\x82\xAA 98,765,432,109.87-"}},
    };
    // Both roundings can be traced in the rows: -0.005 becomes -0.01, which the yen row then shows
    // as -0 with its sign kept, while the Kuwaiti row has three decimals and shows 0.010 with the
    // minus sign after it. 2.675 becomes 2.67 and then 3 yen.
    for (const auto& c : cases) {
        ScopedLocale money(LC_MONETARY, c.locale);
        if (!money.active()) continue;
        for (size_t i = 0; i < std::size(amounts); ++i)
            EXPECT_EQ(platform.currencyFormat(amounts[i]), str(c.shown[i])) << c.locale << " " << amounts[i];
    }
}

namespace {

// The amount as the C library writes it in the locale, after the rounding to
// cents that every amount of the system takes.
String libraryCurrencyText(double amount)
{
    // Adding 0.0 turns a negative zero into a positive one and changes no other value, so an
    // amount such as -0.004 cannot come out as "-0.00" here.
    const double cents = String::fromDouble(amount, 2).toDouble() + 0.0;
    char buffer[256];
    // The %n conversion writes the amount in the national form of the current LC_MONETARY locale,
    // so the caller must have set that locale first.
    const ssize_t length = strfmon(buffer, sizeof buffer, "%n", cents);
    // strfmon returns -1 when it fails, for instance when the buffer is too small; otherwise the
    // length without the closing null.
    return length < 0 ? String() : String(buffer, size_t(length));
}

} // namespace

// One locale of each form the installed locales take (symbol place, spacing,
// sign place, decimals, grouping, charset), each against the C library.
TEST(PlatformCurrency, AnyAmountShowsAsTheCLibraryWritesIt)
{
    const LinuxPlatform platform;
    const char* locales[] = {
        "C",          "C.UTF-8",     "en_US.UTF-8", "en_GB.iso885915", "en_IN",        "de_CH.UTF-8",
        "ps_AF",      "el_CY.UTF-8", "vi_VN",       "fr_CA.UTF-8",     "az_IR",        "ak_GH",
        "kk_KZ.UTF-8", "rif_MA",     "en_HK.UTF-8", "aa_DJ.UTF-8",     "sq_AL",        "ko_KR.euckr",
        "fil_PH",     "ja_JP.eucjp", "bo_CN",       "nn_NO.UTF-8",     "aa_ER",        "agr_PE",
        "pap_AW",     "ar_AE.UTF-8", "ckb_IQ",      "fy_NL",           "dv_MV",        "en_IL",
        "lv_LV.UTF-8", "de_BE.UTF-8", "dz_BT",      "da_DK.UTF-8",
    };
    // A fixed seed repeats the same amounts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(20261215);
    // Used as a power of ten, so these amounts spread evenly over sizes from a tenth of a cent to
    // 10 to the 15th.
    std::uniform_real_distribution<double> magnitude(-3.0, 15.0);
    // Whole cents between -20,000.00 and 20,000.00.
    std::uniform_int_distribution<long> cents(-2000000, 2000000);
    for (const char* locale : locales) {
        ScopedLocale money(LC_MONETARY, locale);
        if (!money.active()) continue;
        for (int i = 0; i < 400; ++i) {
            // The sign matters only to the powers of ten, which are positive by themselves; the
            // cents are drawn with a sign of their own.
            const double sign = i % 2 ? -1.0 : 1.0;
            // Every third amount is a power of ten. Of the rest, those with i % 4 == 1 get an
            // extra half cent, which puts them at or next to a rounding tie: i = 1 and 5 do, while
            // i = 9 is divisible by 3 and takes the first branch.
            const double amount = i % 3 == 0 ? sign * std::pow(10.0, magnitude(random))
                                             : double(cents(random)) / 100.0 + 0.005 * (i % 4 == 1);
            // Stops the test at the first difference. The hexadecimal form prints the double
            // exactly, which matters for amounts so close to a tie.
            ASSERT_EQ(platform.currencyFormat(amount), libraryCurrencyText(amount))
                << locale << " " << std::hexfloat << amount;
        }
    }
}

// What the user sees as an amount reads back as that amount, and what a user
// of the locale types reads as they mean it.
TEST(PlatformCurrency, ReadsAmountsBackInTheLocale)
{
    const LinuxPlatform platform;
    // A lone mark is judged by the digits after it: "1,5" is 1.5 but "1,500" is 1500, and in
    // German "1.5" is 1.5 but "1.500" is 1500. Currency signs are skipped, text without digits
    // reads as 0, and in "1.2.3" only the first point counts, giving 1.23.
    const struct
    {
        const char* locale;
        std::vector<std::pair<const char*, double>> typed;
    } cases[] = {
        {"C.UTF-8", {{"1.50", 1.5}, {"-2.25", -2.25}, {"$1,200.50", 1200.5}, {"1,5", 1.5}, {"1,500", 1500},
                     {".5", 0.5}, {"12.", 12}, {"abc", 0}, {"", 0}, {"1.2.3", 1.23}}},
        {"en_US.UTF-8", {{"$1,234.50", 1234.5}, {"-$0.07", -0.07}, {"1234", 1234}, {"1,5", 1.5}}},
        // A comma is the decimal mark: "1,50 €" is 1.5, not 150.
        {"de_DE.UTF-8", {{"1,50 \xE2\x82\xAC", 1.5}, {"1.234,50 \xE2\x82\xAC", 1234.5}, {"1.5", 1.5},
                         {"1.500", 1500}, {"-0,07 \xE2\x82\xAC", -0.07}}},
        {"fr_FR.UTF-8", {{"1\xE2\x80\xAF" "234,50 \xE2\x82\xAC", 1234.5}, {"2,75", 2.75}}},
        // A point in the currency sign is no decimal mark.
        {"es_PA.UTF-8", {{"B/. 1,234.50", 1234.5}, {"B/. 0.07", 0.07}}},
        {"de_CH.UTF-8", {{"CHF 1\xE2\x80\x99" "234.50", 1234.5}}},
    };
    for (const auto& c : cases) {
        ScopedLocale money(LC_MONETARY, c.locale);
        if (!money.active()) continue;
        // These amounts have at most two decimals, as many as the locales listed show, so writing
        // them loses nothing and reading must return the same number.
        for (const double amount : {0.0, 0.07, 1.5, 2.75, 1234.5, 1234567.89, -1234.5})
            EXPECT_DOUBLE_EQ(platform.readCurrency(platform.currencyFormat(amount)), amount)
                << c.locale << " " << platform.currencyFormat(amount).toUTF8();
        for (const auto& [text, amount] : c.typed)
            EXPECT_DOUBLE_EQ(platform.readCurrency(str(text)), amount) << c.locale << " " << text;
    }
}

namespace {

class StubOpener : public ::testing::Test
{
protected:
    std::string recorded(const char* name) const { return opener.recorded(name); }

    Korvel::Test::StubDesktopOpener opener;
    LinuxPlatform platform;
};

} // namespace

TEST_F(StubOpener, PassesTheTargetAsOneArgument)
{
    // The second target is full of characters a shell would act on: quotes, a semicolon, and two
    // forms of command substitution. It arrives unchanged only if no shell reads it on the way.
    const struct { const char* target; const char* arrives; } cases[] = {
        {"https://example.invalid/help/", "https://example.invalid/help/"},
        {"my file \"quoted\" it's; rm -rf x.txt $(id) `id`", "my file \"quoted\" it's; rm -rf x.txt $(id) `id`"},
        {"mailto:feedback@example.invalid?subject=Korvel feedback", "mailto:feedback@example.invalid?subject=Korvel feedback"},
        {"--help", "./--help"}, // never read as an option of xdg-open
        {"caf\xC3\xA9.xml", "caf\xC3\xA9.xml"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(platform.shellOpen(str(c.target))) << c.target;
        // A count of 1 shows that the spaces in a target did not split it into several arguments.
        EXPECT_EQ(recorded("count"), "1") << c.target;
        EXPECT_EQ(recorded("argument"), c.arrives);
    }
    EXPECT_FALSE(fs::exists(opener.folder().file("x.txt")));
}

// The program's threads block the requests to end; the opener must not inherit that.
TEST_F(StubOpener, StartsWithNoSignalBlocked)
{
    sigset_t requests, previous;
    sigemptyset(&requests);
    sigaddset(&requests, SIGTERM);
    sigaddset(&requests, SIGHUP);
    // A started process inherits the signal mask of the thread that starts it, so blocking the two
    // signals here recreates the program's situation. The old mask is kept, to be put back right
    // after the call and before any check.
    pthread_sigmask(SIG_BLOCK, &requests, &previous);
    EXPECT_TRUE(platform.shellOpen(str("report.xml")));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // Bit n - 1 stands for signal n; bash may block SIGCHLD for itself.
    const unsigned long long blocked = std::stoull(recorded("blocked"), nullptr, 16);
    // SIGTERM is 15 and SIGHUP is 1, so bits 14 and 0 are tested, the mask 0x4001. Other blocked
    // signals do not fail the test.
    EXPECT_EQ(blocked & ((1ULL << (SIGTERM - 1)) | (1ULL << (SIGHUP - 1))), 0u) << recorded("blocked");
}

TEST_F(StubOpener, ReportsFailure)
{
    // An empty target is a failure in itself, with the opener still working normally.
    EXPECT_FALSE(platform.shellOpen(String()));
    // The opener now starts but ends with code 4. shellOpen can report this only by waiting for it
    // to end.
    opener.exitWith(4);
    EXPECT_FALSE(platform.shellOpen(str("/no/such/file.pdf")));
    // The note proves that the opener did run, so the false above comes from its exit code and not
    // from a failed start.
    EXPECT_EQ(recorded("argument"), "/no/such/file.pdf");
    // With PATH leading to a place that holds no opener, there is nothing to start, which is the
    // other way to fail.
    ScopedVariable noOpener("PATH", opener.folder().file("empty").c_str());
    EXPECT_FALSE(platform.shellOpen(str("https://example.invalid/")));
}

TEST(PlatformTick, CountsMillisecondsForward)
{
    const LinuxPlatform platform;
    const std::uint32_t before = platform.tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The counter has 32 bits and returns to 0 after about 49.7 days. Unsigned subtraction stays
    // right across that point: from 0xFFFFFFF0 to 0x10 gives 32.
    const std::uint32_t elapsed = platform.tickCount() - before; // wrap-safe difference
    EXPECT_GE(elapsed, 20u);
    // The upper limit is wide because a busy machine may wake the thread late; it only catches a
    // wild jump.
    EXPECT_LT(elapsed, 60000u);
}

TEST(PlatformFileVersion, AnswersTheProgramsOwnVersion)
{
    const LinuxPlatform platform;
    TemporaryFolder folder;
    // Both files hold plain text, so the version cannot come from their contents; the name is
    // enough, in any case and with or without ".exe".
    Korvel::Test::writeFile(folder.file("Korvel"), "program");
    Korvel::Test::writeFile(folder.file("KORVEL.EXE"), "program");
    // The first path is a link to the running program itself. All three must answer 1.3.1.510.
    for (const std::string& path : {std::string("/proc/self/exe"), folder.file("Korvel"), folder.file("KORVEL.EXE")}) {
        unsigned major = 0, minor = 0, build = 0, revision = 0;
        platform.getFileVersion(String(path), major, minor, build, revision);
        EXPECT_EQ(major, 1u) << path;
        EXPECT_EQ(minor, 3u);
        EXPECT_EQ(build, 1u);
        EXPECT_EQ(revision, 510u);
    }
    // Refused are another program, a missing file although its name is right, and a folder.
    for (const std::string& path : {std::string("/bin/sh"), folder.file("missing/Korvel"), folder.path()}) {
        // Left without values, as the call is expected to throw and nothing reads them afterwards.
        unsigned major, minor, build, revision;
        EXPECT_EQ(messageOf([&] { platform.getFileVersion(String(path), major, minor, build, revision); }),
                  String("LinuxPlatform::getFileVersion - GetFileVersionInfo failed for " + path));
    }
}

namespace {

// Starts the program at the given path with the argument 30 and returns its process id at once;
// the caller has to end it with endSleeper.
pid_t startSleeper(const std::string& program)
{
    // posix_spawn takes pointers to changeable characters, so the arguments live in local strings.
    // Thirty seconds outlast the checks, yet a child left behind by a failed test still ends by
    // itself.
    std::string name = program, seconds = "30";
    char* arguments[] = {name.data(), seconds.data(), nullptr};
    pid_t child = -1;
    // posix_spawn returns the error number itself, with 0 for success, and does not report through
    // errno.
    EXPECT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);
    return child;
}

// The wait is as necessary as the kill: until its parent collects it, an ended child stays in the
// process table, where a count could still find it.
void endSleeper(pid_t child)
{
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

TEST(PlatformProcesses, CountsProgramsByNameInAnyCase)
{
    const LinuxPlatform platform;
    TemporaryFolder folder;
    // A name of this run's own: the same test of another checkout may run beside it.
    const std::string name = "KorvelProbe" + std::to_string(getpid()) + "x";
    const std::string probe = folder.file(name);
    // The copy gives the running process a name that no other program has, so exact counts can be
    // expected.
    fs::copy_file("/bin/sleep", probe);
    fs::permissions(probe, fs::perms::owner_all);
    auto upper = [](std::string text) {
        // The cast is needed because toupper is undefined for negative values, which a plain char
        // may hold.
        for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    auto lower = [](std::string text) {
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };

    // Nothing has been started yet, so a count other than 0 would mean the name is not unique and
    // the later numbers are worthless.
    EXPECT_EQ(platform.processCount(str(name.c_str())), 0);
    const pid_t first = startSleeper(probe);
    const pid_t second = startSleeper(probe);
    // Each spelling must find both processes: case does not matter, and a closing ".exe" in either
    // case is ignored.
    for (const std::string& spelling : {name, lower(name), upper(name), name + ".exe", upper(name + ".exe")})
        EXPECT_EQ(platform.processCount(str(spelling.c_str())), 2) << spelling;
    // The name without its last letter must find nothing, so a matching beginning is not enough.
    // From a process id of four digits on, the full name is also longer than the 15 characters
    // Linux keeps as a process's short name.
    EXPECT_EQ(platform.processCount(str(name.substr(0, name.size() - 1).c_str())), 0);
    endSleeper(first);
    // The count falls by one for each process ended, so it is taken afresh at every call.
    EXPECT_EQ(platform.processCount(str(name.c_str())), 1);
    endSleeper(second);
    EXPECT_EQ(platform.processCount(str(name.c_str())), 0);

    const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
    // The calling process counts too. At least 1, not exactly 1, because the same test program may
    // be running elsewhere at the same time.
    EXPECT_GE(platform.processCount(String(self)), 1);
}
