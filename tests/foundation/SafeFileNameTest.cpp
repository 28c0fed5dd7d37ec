// Names from outside made fit to be part of a file name.
#include "foundation/SafeFileName.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Korvel;

TEST(SafeFileNameTest, EncodesOnlyWhatCouldLeaveOrHide)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* safe;
    };
    const Case cases[] = {
        {u"Main", u"Main"},
        {u"My Shares & R&D <2006>", u"My Shares & R&D <2006>"},
        {u"caf\u00e9 \u6f22", u"caf\u00e9 \u6f22"},
        {u"a/b", u"a%2Fb"},
        {u"../x", u"%2E.%2Fx"},
        {u"..", u"%2E."},
        {u".hidden", u"%2Ehidden"},
        {u"a.b.", u"a.b."}, // only a leading point hides a file
        {u"C:\\dir", u"C%3A%5Cdir"},
        {u"100%", u"100%25"},
        {u"tab\there\nnew\x7f", u"tab%09here%0Anew%7F"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(safeFileName(c.name), String(c.safe)) << String(c.name).toUTF8();
}

TEST(SafeFileNameTest, DifferentNamesNeverShareAFile)
{
    // "%" is encoded too, so a name that looks encoded stays apart from the name it resembles.
    EXPECT_NE(safeFileName(u"a/b"), safeFileName(u"a%2Fb"));
    EXPECT_NE(safeFileName(u".x"), safeFileName(u"%2Ex"));
}

TEST(SafeFileNameTest, EveryNameHasAFileNameWithinTheLimit)
{
    const String suffix(u"CapRecord.xml"); // 13 bytes
    const String euro(u"\u20ac");          // 3 bytes
    const struct
    {
        String name;
        bool keptWhole;
    } cases[] = {
        {String(228, u'a'), true},  // 241 bytes
        {String(229, u'a'), true},  // 242
        {String(242, u'a'), true},  // 255, the most a file name may have
        {String(243, u'a'), false}, // 256
        {String(255, u'a'), false},
        {String(300, u'a'), false},
        {[&] { String name; for (int i = 0; i < 100; ++i) name += euro; return name; }(), false}, // 300
        {String(100, u'/'), false}, // 300 once encoded
        {String(80, u'/'), true},   // 240 once encoded
    };
    std::set<String> fileNames;
    for (const auto& c : cases) {
        const String fileName = safeFileName(c.name, suffix);
        const std::string bytes = fileName.toUTF8();
        EXPECT_LE(bytes.size(), maxFileNameBytes) << c.name.size();
        EXPECT_EQ(String(bytes), fileName) << "complete characters only";
        EXPECT_EQ(fileName.substr(fileName.size() - suffix.size()), suffix);
        if (c.keptWhole) {
            EXPECT_EQ(fileName, safeFileName(c.name) + suffix) << c.name.size();
        } else {
            EXPECT_GE(bytes.size() + 2, maxFileNameBytes) << "cut no shorter than it must be";
            EXPECT_NE(bytes.find('~'), std::string::npos) << c.name.size();
            EXPECT_EQ(bytes.find("%~"), std::string::npos) << "no escape cut in half";
            EXPECT_EQ(bytes.find("%2~"), std::string::npos) << "no escape cut in half";
        }
        fileNames.insert(fileName);
    }
    EXPECT_EQ(fileNames.size(), std::size(cases));
    // Long names that differ only at their ends still have files of their own.
    EXPECT_NE(safeFileName(String(300, u'a') + u"x", suffix), safeFileName(String(300, u'a') + u"y", suffix));
}

// A file kept aside for the user is named for when it was made; a second one
// within the same second takes the next free number instead of the first's place.
TEST(DatedFreePath, NamesTheFileForTheMomentAndNeverTakesAnExistingName)
{
    Korvel::Test::TemporaryFolder folder;
    const String inFolder(folder.path() + "/");
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const String path = datedFreePath(inFolder, u"Portfolios", u".xml");
        const std::string name = path.toUTF8().substr(folder.path().size() + 1);
        // "Portfolios 2024-03-31 17.05.09.xml", or the same with " (2)" before ".xml".
        EXPECT_EQ(name.rfind("Portfolios 2", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".xml") << name;
        Korvel::Test::writeFile(path.toUTF8(), "kept");
        names.push_back(name);
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    if (names[0].substr(0, 30) == names[1].substr(0, 30)) {
        EXPECT_EQ(names[1], names[0].substr(0, names[0].size() - 4) + " (2).xml");
    }
}
