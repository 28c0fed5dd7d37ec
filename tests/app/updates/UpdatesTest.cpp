/*
 * Tests the update client below the updater's thread: comparing versions, reading the two lists,
 * installing signed data files, and the signature code by itself. Most tests prepare files under
 * the test's home and on a loopback service, then construct an Updates, which reads the installed
 * versions at once. getConfigUpdates(true) only checks; getConfigUpdates(false) followed by
 * installConfigUpdates() brings the new files into their folders. Trouble with a single file ends
 * up in rejections() while the others go on, whereas a list that cannot be fetched or read throws.
 */
#include "app/updates/DataFileSignature.h"
#include "app/updates/Updates.h"
#include "app/updates/XMLVersionsAvailable.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "support/FailureText.h"
#include "support/TestEnvironment.h"

#include "FixtureUpdateService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const char* const currentLocators = "CurrentPriceLocators.xml";
const char* const codeSearchLocators = "CodeSearchLocators.xml";
const char* const historicalLocators = "HistoricalPricesLocators.xml";
const char* const countryConfig = "CountryConfig.xml";
const char* const stylesheet = "Korvel Report.xsl";

// Pairs a data file's name with the function that builds its content for a version. The plain
// function pointer takes only lambdas without captures.
struct DataFileCase
{
    const char* name;
    std::string (*content)(unsigned version);
};

// The order matters: InstallsEverySignedDataFileInItsFolder offers the files in this order and
// compares the installed names one by one with it.
const DataFileCase dataFileCases[] = {
    {currentLocators, [](unsigned v) { return locatorFile("CurrentPriceLocators", v); }},
    {codeSearchLocators, [](unsigned v) { return locatorFile("CodeSearchLocators", v); }},
    {historicalLocators, [](unsigned v) { return locatorFile("HistoricalPricesLocators", v); }},
    {countryConfig, countryFile},
    {stylesheet, reportStylesheet},
};

// The stylesheet belongs in the report folder, the other data files in the configuration folder.
// Both folder strings must end in a separator, as the name is appended directly.
std::string installedPath(const std::string& name)
{
    Platform* platform = Platform::Instance();
    const String folder = name == stylesheet ? platform->reportDirectory(productName)
                                             : platform->configDirectory(productName);
    return folder.toUTF8() + name;
}

// Every file under the test's home with its bytes.
std::map<std::string, std::string> filesUnderHome()
{
    // Keyed by path, so two snapshots are equal whatever order the folders are walked in, and an
    // added, removed or changed file makes them differ.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(testHome()))
        if (entry.is_regular_file()) files[entry.path().string()] = readFile(entry.path().string());
    return files;
}

// Complements filesUnderHome(), which would not notice a new folder that is still empty.
std::vector<std::string> foldersUnderHome()
{
    std::vector<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(testHome()))
        if (entry.is_directory()) folders.push_back(entry.path().string());
    return folders;
}

class UpdatesTest : public ::testing::Test
{
protected:
    // Starts without data files and without an update folder, whatever an earlier test left.
    // Removing a file that does not exist is no error for std::filesystem.
    void SetUp() override
    {
        for (const DataFileCase& file : dataFileCases) fs::remove(installedPath(file.name));
        fs::remove_all(Updates::updateFolder().toUTF8());
    }

    void install(const std::string& name, const std::string& content) { writeFile(installedPath(name), content); }

    FixtureUpdateService site;
};

} // namespace

TEST(UpdatesVersionNumber, WeighsMajorMinorAndPatch)
{
    // 1 * 10000 + 2 * 100 + 3 = 10203.
    EXPECT_EQ(Updates::versionNumber(1, 2, 3), 10203u);
    EXPECT_EQ(Updates::versionNumber(0, 0, 0), 0u);
    // Minor 100 carries into the major place: 1.100.0 is 2.0.0.
    EXPECT_EQ(Updates::versionNumber(1, 100, 0), Updates::versionNumber(2, 0, 0));
}

// Compares the weighted numbers: the local 1.2.3 is 10203, so an offered 1.2.4 (10204) is newer
// and 1.1.99 (10199) is not.
TEST_F(UpdatesTest, DecidesWhetherTheOfferedProgramIsNewer)
{
    const struct
    {
        unsigned local[3];
        std::vector<OfferedVersion> offered;
        bool newer;
    } cases[] = {
        {{1, 2, 3}, {{"Korvel.exe", 1, 2, 4}}, true},
        {{1, 2, 3}, {{"Korvel.exe", 1, 2, 3}}, false},
        {{1, 2, 3}, {{"Korvel.exe", 1, 1, 99}}, false},
        {{2, 0, 0}, {{"Korvel.exe", 1, 100, 0}}, false}, // 10000 + 10000 = 20000, not above 20000
        {{1, 2, 3}, {{"Korvel.exe.1.2.4", 1, 2, 4}}, true}, // the name need only begin with the base name
        {{1, 2, 3}, {{"Korvel.exe", 1, 0, 0}, {"Korvel.exe", 9, 0, 0}}, false}, // the first one decides
        {{1, 2, 3}, {{"korvel.exe", 9, 0, 0}}, false}, // same letter case only
        {{1, 2, 3}, {{"FOXDLL", 9, 0, 0}, {"xerces-c", 9, 0, 0}}, false}, // the system's libraries
        {{1, 2, 3}, {}, false},
    };
    for (const auto& c : cases) {
        site.programList(c.offered);
        UpdateService service = site.service();
        // The three numbers replace the 1.3.1 that the fixture reports, so each case has its own
        // local version.
        service.programMajor = c.local[0];
        service.programMinor = c.local[1];
        service.programBuild = c.local[2];
        Updates updates(service);
        // Asks once as a check and once as a download; for the program both must give the same
        // answer.
        EXPECT_EQ(updates.getBinaryUpdates(true), c.newer) << FixtureUpdateService::versionList(c.offered);
        EXPECT_EQ(updates.getBinaryUpdates(false), c.newer) << "a download only announces the program";
    }
    // Not even the download runs ask for a program file, only for the list.
    for (const std::string& name : site.requestedFiles()) EXPECT_EQ(name, "binaryupdates.xml");
}

// Asking for a library by name is an error and not a plain "nothing newer". The list passed in was
// never filled, and the message speaks of the missing local file.
TEST_F(UpdatesTest, AnswersOnlyForTheProgramItself)
{
    site.programList({{"FOXDLL", 9, 0, 0}});
    Updates updates(site.service());
    XMLVersionsAvailable list;
    EXPECT_EQ(messageOf([&] { updates.getUpdateForBinFile(list, String(u"FOXDLL"), true); }),
              String(u"Updates::getUpdateForBinFile - failed to find local file for update: FOXDLL"));
}

// A data file holds a single version number, which is compared with the offered major. Against the
// installed 3, an offered 3.9.9 or 2.99.0 is no update and 4.0.0 is. Names that are no data file
// are passed over without an error.
TEST_F(UpdatesTest, ComparesDataFilesByTheOfferedMajorOnly)
{
    // Only this file is installed, so the cases with other data files meet version 0 and already
    // 1.0.0 is newer.
    install(currentLocators, locatorFile("CurrentPriceLocators", 3));
    const struct
    {
        std::vector<OfferedVersion> offered;
        bool newer;
    } cases[] = {
        {{{currentLocators, 3, 9, 9}}, false},
        {{{currentLocators, 2, 99, 0}}, false},
        {{{currentLocators, 4, 0, 0}}, true},
        {{{"Portfolios.xml", 99, 0, 0}}, false},            // not a data file
        {{{"currentpricelocators.xml", 99, 0, 0}}, false},  // names match exactly
        {{{codeSearchLocators, 1, 0, 0}}, true},            // missing locally: version 0
        {{{stylesheet, 1, 0, 0}}, true},
    };
    for (const auto& c : cases) {
        site.dataList(c.offered);
        Updates updates(site.service());
        EXPECT_EQ(updates.getConfigUpdates(true), c.newer) << FixtureUpdateService::versionList(c.offered);
    }
}

// Each file gets a different version, 11 to 15, so that a version read from the wrong file shows
// up. The stylesheet keeps its version in another attribute than the rest.
TEST_F(UpdatesTest, ReadsTheInstalledVersionOfEveryDataFile)
{
    unsigned version = 11;
    for (const DataFileCase& file : dataFileCases) install(file.name, file.content(version++));
    // Constructed after the files are in place, because the constructor reads the versions.
    Updates updates(site.service());
    version = 11;
    for (const DataFileCase& file : dataFileCases) EXPECT_EQ(updates.localVersion(String(file.name)), version++);
}

// The constructor itself throws, so a file whose version cannot be told is not taken for a missing
// one and replaced.
TEST_F(UpdatesTest, RefusesToStartOnADamagedOrUnversionedDataFile)
{
    install(countryConfig, "<CountryOptions><CountryOption/></CountryOptions>");
    EXPECT_NE(messageOf<XMLException>([&] { Updates updates(site.service()); }).find(u"no version in"),
              String::npos);
    // Here the version is there, but the element left open makes the XML malformed, so the
    // parser's error is expected instead of the missing version's.
    install(countryConfig, "<CountryOptions version=\"2\"><unclosed></CountryOptions>");
    EXPECT_NE(messageOf<XMLException>([&] { Updates updates(site.service()); }).find(u"XMLElement::decode"),
              String::npos);
}

// Everything a download would need is on the service, so nothing but the check flag keeps the
// files from being fetched and installed.
TEST_F(UpdatesTest, ACheckWritesNothing)
{
    site.programList({{"Korvel.exe", 9, 0, 0}});
    site.dataList({{currentLocators, 5, 0, 0}, {stylesheet, 5, 0, 0}});
    site.signedFile(currentLocators, locatorFile("CurrentPriceLocators", 5), 5);
    site.signedFile(stylesheet, reportStylesheet(5), 5);
    install(currentLocators, locatorFile("CurrentPriceLocators", 4));
    // Taken after the test's own install, so that what differs later comes from the client.
    const auto filesBefore = filesUnderHome();
    const auto foldersBefore = foldersUnderHome();
    {
        // The block ends the client before the snapshots are compared, so anything its destructor
        // wrote would be caught as well.
        Updates updates(site.service());
        EXPECT_TRUE(updates.getBinaryUpdates(true));
        EXPECT_TRUE(updates.getConfigUpdates(true));
    }
    EXPECT_EQ(filesUnderHome(), filesBefore);
    EXPECT_EQ(foldersUnderHome(), foldersBefore);
    // Files and signatures were on offer but not asked for.
    EXPECT_EQ(site.requestedFiles(), (std::vector<std::string>{"binaryupdates.xml", "configupdates.xml"}));
}

// Brings all data files from version 6 to 7 in one go, and checks between the two steps that the
// old files are still in place.
TEST_F(UpdatesTest, InstallsEverySignedDataFileInItsFolder)
{
    std::vector<OfferedVersion> offered;
    for (const DataFileCase& file : dataFileCases) {
        install(file.name, file.content(6));
        offered.push_back({file.name, 7, 0, 0});
        site.signedFile(file.name, file.content(7), 7);
    }
    site.dataList(offered);
    Updates updates(site.service());
    ASSERT_TRUE(updates.getConfigUpdates(false));
    for (const DataFileCase& file : dataFileCases)
        EXPECT_EQ(readFile(installedPath(file.name)), file.content(6)) << "nothing is installed before the install";
    const std::vector<String> installed = updates.installConfigUpdates();
    // The front element is only read when the expectation fails, that is, when there is one.
    EXPECT_TRUE(updates.rejections().empty()) << updates.rejections().front().toUTF8();
    ASSERT_EQ(installed.size(), std::size(dataFileCases));
    for (size_t i = 0; i < installed.size(); ++i) {
        const DataFileCase& file = dataFileCases[i];
        EXPECT_EQ(installed[i], String(file.name));
        EXPECT_EQ(readFile(installedPath(file.name)), file.content(7));
        // The client's own record follows the install, without a new Updates that reads the files
        // again.
        EXPECT_EQ(updates.localVersion(String(file.name)), 7u);
    }
    // The stylesheet's name travels percent-encoded.
    bool asked = false;
    // Looks at the raw query, since requestedFiles() decodes the names and would hide the
    // encoding.
    for (const FixtureRequest& request : site.server.requests())
        asked = asked || request.query == "filename=Korvel%20Report.xsl.sig";
    EXPECT_TRUE(asked);
    EXPECT_FALSE(fs::exists(Updates::updateFolder().toUTF8())) << "no update folder is needed";
}

TEST_F(UpdatesTest, RejectsADataFileThatIsNotTheMakersForThatNameAndVersion)
{
    const std::string installedBefore = locatorFile("CurrentPriceLocators", 4);
    const std::string offeredFile = locatorFile("CurrentPriceLocators", 5);
    // Changes the first five characters before signing, so the signature fits and only the parser
    // can refuse the file.
    const std::string tampered = locatorFile("CurrentPriceLocators", 5).replace(0, 5, "<?XML");
    const std::string olderFile = locatorFile("CurrentPriceLocators", 3);
    const std::string otherKind = locatorFile("CodeSearchLocators", 5);
    // The reasons tell which check refuses the file. A changed file, another name, an older
    // version or no signature fails at the signature. A file signed exactly as offered gets past
    // that and is refused for its content: the wrong version inside, the wrong root element, or no
    // XML.
    const struct
    {
        const char* why;
        std::function<void(FixtureUpdateService&)> serve;
        const char* reason;
    } cases[] = {
        {"changed after signing",
         [&](FixtureUpdateService& s) {
             s.signedFile(currentLocators, offeredFile, 5);
             // Replaces the file but leaves the signature made for the original. The new word is
             // as long as the old one, six characters, so the size gives nothing away.
             s.put(currentLocators, std::string(offeredFile).replace(offeredFile.find("quotes"), 6, "evilco"));
         },
         "signature is not the maker's"},
        {"signed for another name",
         [&](FixtureUpdateService& s) { s.signedFile(currentLocators, offeredFile, 5, codeSearchLocators); },
         "signature is not the maker's"},
        {"an older file replayed as the offered version",
         [&](FixtureUpdateService& s) { s.signedFile(currentLocators, olderFile, 3); },
         "signature is not the maker's"},
        {"signed as offered but holding another version",
         [&](FixtureUpdateService& s) { s.signedFile(currentLocators, olderFile, 5); },
         "instead of 5"},
        {"signed but of another kind",
         [&](FixtureUpdateService& s) { s.signedFile(currentLocators, otherKind, 5); },
         "XMLException"},
        {"signed but not XML", [&](FixtureUpdateService& s) { s.signedFile(currentLocators, tampered, 5); },
         "XMLException"},
        {"without a signature",
         [&](FixtureUpdateService& s) {
             s.signedFile(currentLocators, offeredFile, 5);
             s.put(std::string(currentLocators) + ".sig", "");
         },
         "signature is not the maker's"},
    };
    for (const auto& c : cases) {
        // A new service also means a new key pair; service.service() passes on the public key that
        // fits this case's signatures.
        FixtureUpdateService service;
        service.dataList({{currentLocators, 5, 0, 0}});
        c.serve(service);
        install(currentLocators, installedBefore);
        // Taken once version 4 is installed, so that the comparison below covers the old file as
        // well as anything left behind by the refused one.
        const auto filesBefore = filesUnderHome();
        Updates updates(service.service());
        // The list alone decides this answer: 5 is above the installed 4, and the refusal comes
        // out only as a rejection.
        EXPECT_TRUE(updates.getConfigUpdates(false)) << c.why;
        EXPECT_TRUE(updates.installConfigUpdates().empty()) << c.why;
        ASSERT_EQ(updates.rejections().size(), 1u) << c.why;
        const String rejection = updates.rejections().front();
        EXPECT_NE(rejection.find(u"Updates::download - CurrentPriceLocators.xml rejected: "), String::npos)
            << rejection.toUTF8();
        EXPECT_NE(rejection.find(String(c.reason)), String::npos) << c.why << ": " << rejection.toUTF8();
        EXPECT_EQ(filesUnderHome(), filesBefore) << c.why << ": nothing is left anywhere";
        EXPECT_EQ(updates.localVersion(String(currentLocators)), 4u);
    }
}

// The file is signed correctly for its name and version, and the key is the only setting changed.
// The offer is still reported as newer, and the refusal is a rejection and not an exception.
TEST_F(UpdatesTest, ABuildWithoutAKeyInstallsNothing)
{
    site.dataList({{countryConfig, 2, 0, 0}});
    site.signedFile(countryConfig, countryFile(2), 2);
    UpdateService service = site.service();
    service.publicKey = DataFileSignature::builtInPublicKey();
    ASSERT_TRUE(service.publicKey.empty()) << "the tests build with the placeholder key";
    Updates updates(service);
    EXPECT_TRUE(updates.getConfigUpdates(false));
    EXPECT_TRUE(updates.installConfigUpdates().empty());
    ASSERT_EQ(updates.rejections().size(), 1u);
    EXPECT_NE(updates.rejections().front().find(u"no key"), String::npos);
    EXPECT_FALSE(fs::exists(installedPath(countryConfig)));
}

// Three files with three outcomes: the locators are signed for another name, the country file
// answers 404, and the stylesheet is good. The two failures must not keep the third from being
// installed.
TEST_F(UpdatesTest, InstallsTheGoodFilesBesideARejectedOne)
{
    site.dataList({{currentLocators, 2, 0, 0}, {countryConfig, 2, 0, 0}, {stylesheet, 2, 0, 0}});
    site.signedFile(currentLocators, locatorFile("CurrentPriceLocators", 2), 2, historicalLocators);
    site.signedFile(stylesheet, reportStylesheet(2), 2);
    // The country file is not on the service at all.
    Updates updates(site.service());
    EXPECT_TRUE(updates.getConfigUpdates(false));
    EXPECT_EQ(updates.installConfigUpdates(), std::vector<String>{String(stylesheet)});
    ASSERT_EQ(updates.rejections().size(), 2u);
    // Rejections come in the order of the offer, and their wording separates a file that was
    // refused from one that never arrived.
    EXPECT_NE(updates.rejections()[0].find(u"CurrentPriceLocators.xml rejected"), String::npos);
    EXPECT_NE(updates.rejections()[1].find(u"CountryConfig.xml not received: HTTPException"), String::npos);
    EXPECT_EQ(readFile(installedPath(stylesheet)), reportStylesheet(2));
    EXPECT_FALSE(fs::exists(installedPath(currentLocators)));
}

TEST_F(UpdatesTest, AFailedInstallIsReportedAndKeepsTheOldFile)
{
    install(countryConfig, countryFile(1));
    site.dataList({{countryConfig, 2, 0, 0}});
    site.signedFile(countryConfig, countryFile(2), 2);
    Updates updates(site.service());
    EXPECT_TRUE(updates.getConfigUpdates(false));
    // Switched on only now, so the write that fails belongs to the install and not to the steps
    // before it.
    SafeFileWriter::failWritesAfter(0); // as on a full disk
    const std::vector<String> installed = updates.installConfigUpdates();
    // The switch is static and would carry over into other tests, so it is reset before the first
    // assertion that could leave this one.
    SafeFileWriter::failWritesAfter(-1);
    EXPECT_TRUE(installed.empty());
    ASSERT_EQ(updates.rejections().size(), 1u);
    EXPECT_NE(updates.rejections().front().find(u"CountryConfig.xml not installed"), String::npos);
    // The old file must survive with its whole content, and the client must go on reporting
    // version 1, so that the update is offered again.
    EXPECT_EQ(readFile(installedPath(countryConfig)), countryFile(1));
    EXPECT_EQ(updates.localVersion(String(countryConfig)), 1u);
}

// A list that is missing and one that cannot be understood both throw. In the second case the
// message carries the text that was received.
TEST_F(UpdatesTest, ReportsAListItCannotGetOrRead)
{
    const struct
    {
        std::function<void(FixtureUpdateService&)> serve;
        const char16_t* message;
    } cases[] = {
        {[](FixtureUpdateService&) {}, u"Updates::getBinaryUpdates - Problem getting updates: HTTPException : "},
        {[](FixtureUpdateService& s) {
             // Well-formed XML with an element the list does not know, put under both names
             // because both calls are tested.
             s.put("binaryupdates.xml", "<VersionsAvailable><Nonsense/></VersionsAvailable>");
             s.put("configupdates.xml", "<VersionsAvailable><Nonsense/></VersionsAvailable>");
         },
         u"Updates::getBinaryUpdates failed: <VersionsAvailable><Nonsense/></VersionsAvailable>"},
    };
    for (const auto& c : cases) {
        FixtureUpdateService service;
        c.serve(service);
        Updates updates(service.service());
        // The program list is asked for as a check and the data list as a download; both must
        // throw with the same beginning.
        const String program = messageOf([&] { updates.getBinaryUpdates(true); });
        const String data = messageOf([&] { updates.getConfigUpdates(false); });
        // Only the beginning is compared, as the first message goes on with the details of the
        // HTTP error. The length is counted in char16_t units, like the string it cuts.
        EXPECT_EQ(program.substr(0, std::char_traits<char16_t>::length(c.message)), String(c.message))
            << program.toUTF8();
        EXPECT_EQ(data.substr(0, std::char_traits<char16_t>::length(c.message)), String(c.message))
            << data.toUTF8();
    }
}

// The name must come back unchanged when the server decodes the query. An ampersand or equals sign
// left as it is would begin a second parameter, and a percent sign must become %25, so that "%2e"
// is sent as "%252e" and not read as a dot. Letters outside ASCII are encoded byte by byte from
// UTF-8.
TEST_F(UpdatesTest, EncodesTheFileNameAsOneQueryValue)
{
    Updates updates(site.service());
    const struct
    {
        const char16_t* name;
        const char* query;
    } cases[] = {
        {u"Korvel Report.xsl", "filename=Korvel%20Report.xsl"},
        {u"a&filename=b#c", "filename=a%26filename%3Db%23c"},
        {u"caf\u00e9.xml", "filename=caf%C3%A9.xml"},
        {u"../x/%2e", "filename=..%2Fx%2F%252e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(updates.updateURL(String(c.name)).path().toUTF8(),
                  std::string("/Korvel/updates/update.php?") + c.query);
}

TEST_F(UpdatesTest, PendingOnlyWithAFileInTheUpdateFolder)
{
    // SetUp() has removed the folder, so this also shows that a missing folder means nothing
    // pending and is no error.
    EXPECT_FALSE(Updates::updatesPending());
    const std::string folder = Updates::updateFolder().toUTF8();
    fs::create_directories(folder + "sub");
    EXPECT_FALSE(Updates::updatesPending()) << "a folder is no update";
    writeFile(folder + "Korvel", "x");
    EXPECT_TRUE(Updates::updatesPending());
}

// Starts from a signature that verifies and then changes one thing at a time: the key, the
// message, a bit of the signature, its length and the length of the key.
TEST(DataFileSignature, VerifiesOnlyTheMakersSignatureOfExactlyThatMessage)
{
    TestSigningKey maker, other;
    const std::string message =
        DataFileSignature::signedMessage(String(u"CountryConfig.xml"), 12, {'<', 'a', '/', '>'});
    // Prefix, name and version each end in a zero byte, so that one cannot run into the next: 17 +
    // 18 + 3 bytes, and 4 of content, make 42. The length is given because a C string would end at
    // the first zero. The literal is split before "12" because "\012" would be read as one octal
    // escape.
    EXPECT_EQ(message, std::string("Korvel data file\0CountryConfig.xml\0" "12\0<a/>", 42));
    const std::string signature = maker.sign(message);
    const std::vector<unsigned char> bytes(signature.begin(), signature.end());
    EXPECT_TRUE(DataFileSignature::verify(maker.publicKey(), message, bytes));
    EXPECT_FALSE(DataFileSignature::verify(other.publicKey(), message, bytes));
    EXPECT_FALSE(DataFileSignature::verify(maker.publicKey(), message + " ", bytes));
    std::vector<unsigned char> flipped = bytes;
    // Flips a single bit and keeps the length, so only the signature check itself can notice.
    flipped[10] ^= 1;
    EXPECT_FALSE(DataFileSignature::verify(maker.publicKey(), message, flipped));
    EXPECT_FALSE(DataFileSignature::verify(maker.publicKey(), message, {bytes.begin(), bytes.end() - 1}));
    EXPECT_FALSE(DataFileSignature::verify(maker.publicKey().substr(1), message, bytes));
    EXPECT_FALSE(DataFileSignature::verify(std::string(32, '\0'), message, std::vector<unsigned char>(64, 0)));
}

// Two digits make a byte, in either letter case, so 64 digits give 32 bytes. Anything else gives
// an empty key and no exception.
TEST(DataFileSignature, ReadsAKeyOfSixtyFourHexDigitsOnly)
{
    const std::string hex = "00ff10A0" + std::string(56, 'e');
    const std::string key = DataFileSignature::keyFromHex(hex);
    ASSERT_EQ(key.size(), 32u);
    // Compared with an explicit length because the first byte is zero.
    EXPECT_EQ(key.substr(0, 4), std::string("\x00\xff\x10\xa0", 4));
    // One digit too few, one too many, and the right length with a letter that is no hex digit are
    // among the refused.
    for (const std::string& bad : {hex.substr(1), hex + "0", "g" + hex.substr(1), std::string(),
                                   std::string("MAKER-ED25519-PUBLIC-KEY-IN-HEX")})
        EXPECT_TRUE(DataFileSignature::keyFromHex(bad).empty()) << bad;
}

// Signs a file with the script and verifies it with the client's code, so that the two cannot
// drift apart in how they build the signed message. It needs a POSIX shell and the openssl
// command.
TEST(DataFileSignature, TheMakersSigningScriptSignsWhatTheClientChecks)
{
    TemporaryFolder folder;
    const std::string script = std::string(KORVEL_SOURCE_DATA_DIR) + "/../scripts/sign-data-file";
    // The file name contains a space, which is why every path in the commands below is in single
    // quotes.
    const std::string key = folder.file("maker.pem"), file = folder.file("Korvel Report.xsl");
    writeFile(file, reportStylesheet(8));
    ASSERT_EQ(std::system(("openssl genpkey -algorithm ed25519 -out '" + key + "' 2>/dev/null").c_str()), 0);
    const std::string publicKeyCommand =
        "'" + script + "' --public-key '" + key + "' > '" + folder.file("public") + "'";
    ASSERT_EQ(std::system(publicKeyCommand.c_str()), 0);
    // The last argument is the version to sign for; the signature is then read from the file's
    // name with ".sig" added.
    ASSERT_EQ(std::system(("'" + script + "' '" + key + "' '" + file + "' 8").c_str()), 0);
    std::string hex = readFile(folder.file("public"));
    // keyFromHex() accepts exactly 64 digits, so the line end the script prints has to go. If
    // there is nothing but line ends, npos + 1 wraps to 0 and the string becomes empty.
    hex.erase(hex.find_last_not_of('\n') + 1);
    const std::string publicKey = DataFileSignature::keyFromHex(hex);
    const std::string signature = readFile(file + ".sig");
    const std::string content = reportStylesheet(8);
    const std::vector<unsigned char> bytes(content.begin(), content.end());
    const std::vector<unsigned char> signatureBytes(signature.begin(), signature.end());
    // The script was given the full path, but the signed name is the bare file name, as the client
    // knows it.
    EXPECT_TRUE(DataFileSignature::verify(
        publicKey, DataFileSignature::signedMessage(String(u"Korvel Report.xsl"), 8, bytes), signatureBytes));
    // The same file and signature must not pass as version 9, which shows that the script really
    // signs the version.
    EXPECT_FALSE(DataFileSignature::verify(
        publicKey, DataFileSignature::signedMessage(String(u"Korvel Report.xsl"), 9, bytes), signatureBytes));
}
