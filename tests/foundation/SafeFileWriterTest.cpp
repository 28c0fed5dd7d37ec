// Writing whole files so that a failed write never loses or damages the old one.
#include "TestElements.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/SafeFileWriter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class SafeFileWriterTest : public ::testing::Test
{
protected:
    void TearDown() override { SafeFileWriter::failWritesAfter(-1); }

    std::set<std::string> filesInFolder() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The Exception a call throws, in UTF-8, or "no exception".
    template <typename Call>
    static std::string failureOf(Call call)
    {
        try {
            call();
        } catch (const Exception& e) {
            return e.message.toUTF8();
        }
        return "no exception";
    }

    TemporaryFolder folder;
    const std::string target = folder.file("Portfolios.xml");
    const std::string oldBytes = "<?xml version=\"1.0\"?>\n<Portfolios>the old records</Portfolios>";
};

std::string largeText(size_t size)
{
    std::string text;
    while (text.size() < size) text += "line of the new file " + std::to_string(text.size()) + "\n";
    return text;
}

} // namespace

TEST_F(SafeFileWriterTest, WritesANewFileAndLeavesNothingElse)
{
    SafeFileWriter::write(String(target), std::string("fresh"));
    EXPECT_EQ(readFile(target), "fresh");
    EXPECT_EQ(filesInFolder(), std::set<std::string>{"Portfolios.xml"});
}

TEST_F(SafeFileWriterTest, ReplacesTheOldFileAndKeepsItsPermissions)
{
    writeFile(target, oldBytes);
    ::chmod(target.c_str(), 0640);
    const std::string newBytes = largeText(300 * 1024);
    SafeFileWriter::write(String(target), newBytes);
    EXPECT_EQ(readFile(target), newBytes);
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(filesInFolder(), std::set<std::string>{"Portfolios.xml"});
}

TEST_F(SafeFileWriterTest, AFailureHalfWayLeavesTheOldFileByteIdentical)
{
    writeFile(target, oldBytes);
    const std::string newBytes = largeText(200 * 1024);
    for (long long failAfter : {0LL, (long long)newBytes.size() / 2, (long long)newBytes.size() - 1}) {
        SafeFileWriter::failWritesAfter(failAfter);
        const std::string failure = failureOf([&] { SafeFileWriter::write(String(target), newBytes); });
        EXPECT_EQ(failure, "SafeFileWriter - cannot write " + target + " : No space left on device");
        EXPECT_EQ(readFile(target), oldBytes);
        EXPECT_EQ(filesInFolder(), std::set<std::string>{"Portfolios.xml"});
    }
    SafeFileWriter::failWritesAfter(-1);
    SafeFileWriter::write(String(target), newBytes); // the next save succeeds
    EXPECT_EQ(readFile(target), newBytes);
}

TEST_F(SafeFileWriterTest, AnElementTreeThatFailsItsChecksLeavesTheOldFile)
{
    writeFile(target, oldBytes);
    RecordsRoot incomplete; // lacks its required attribute
    EXPECT_THROW(SafeFileWriter::write(String(target), [&](std::ostream& out) { incomplete.encode(recordsDtdName, out); }),
                 XMLException);
    EXPECT_EQ(readFile(target), oldBytes);
    EXPECT_EQ(filesInFolder(), std::set<std::string>{"Portfolios.xml"});

    // A complete tree is written and reads back.
    incomplete.setAttribute(u"version", u"1");
    incomplete.addSubElement(SaleRecord::create(), u"Sales")->subElement(u"BuyDate", 0)->setValue(u"5/3/2007");
    SafeFileWriter::write(String(target), [&](std::ostream& out) { incomplete.encode(recordsDtdName, out); });
    RecordsRoot readBack;
    readBack.decodeFile(String(target));
    EXPECT_EQ(readBack.subElement(u"Sales", 0)->subElement(u"BuyDate", 0)->value(), String(u"5/3/2007"));
}

TEST_F(SafeFileWriterTest, AWriterDroppedWithoutCommitChangesNothing)
{
    writeFile(target, oldBytes);
    {
        SafeFileWriter file(target);
        file.stream() << "half of something";
        EXPECT_TRUE(std::filesystem::exists(file.temporaryPath()));
        EXPECT_EQ(std::filesystem::path(file.temporaryPath()).parent_path(), std::filesystem::path(folder.path()));
    }
    EXPECT_EQ(readFile(target), oldBytes);
    EXPECT_EQ(filesInFolder(), std::set<std::string>{"Portfolios.xml"});
}

TEST_F(SafeFileWriterTest, FailuresOfTheFileSystemSayWhatFailed)
{
    const std::string missingFolder = folder.file("Data") + "/Portfolios.xml";
    EXPECT_EQ(failureOf([&] { SafeFileWriter::write(String(missingFolder), std::string("x")); }),
              "SafeFileWriter - cannot create temporary file for " + missingFolder + " : No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(folder.file("Data")));

    // A folder where the file should be cannot be replaced; it stays as it was.
    const std::string occupied = folder.file("Occupied");
    std::filesystem::create_directory(occupied);
    writeFile(occupied + "/inside", "kept");
    EXPECT_EQ(failureOf([&] { SafeFileWriter::write(String(occupied), std::string("x")); }),
              "SafeFileWriter - cannot replace " + occupied + " : Is a directory");
    EXPECT_EQ(readFile(occupied + "/inside"), "kept");
    EXPECT_EQ(filesInFolder(), std::set<std::string>{"Occupied"});

    SafeFileWriter file(target);
    file.commit();
    EXPECT_EQ(failureOf([&] { file.commit(); }), "SafeFileWriter::commit - nothing left to commit for " + target);
    EXPECT_EQ(readFile(target), "");
}
