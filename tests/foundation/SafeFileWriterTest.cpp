// Writing whole files so that a failed write never loses or damages the old one.
#include "TestElements.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/SafeFileWriter.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class SafeFileWriterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SafeFileWriter::failWritesAfter(-1);
        SafeFileWriter::useUnnamedTemporaries(true);
    }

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

unsigned modeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 01000000u;
}

std::string octal(unsigned mode)
{
    std::ostringstream text;
    text << std::oct << mode;
    return text.str();
}

// The process takes no change of mode from now on: every chmod of a file
// fails as on a file system that keeps the modes files were made with.
bool refuseChangesOfMode()
{
#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
    const __u32 architecture = AUDIT_ARCH_X86_64;
#else
    const __u32 architecture = AUDIT_ARCH_AARCH64;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
    };
    sock_fprog program{sizeof filter / sizeof filter[0], filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false; // no filter written for this processor
#endif
}

// Whether the folder's file system makes unnamed files; where it does not, the
// writer names its temporary file even when asked not to.
bool makesUnnamedFiles(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

// A writer of the target in a child process puts the bytes into its temporary
// file and is killed there by SIGKILL, as by a crash or a power cut.
void killWriterPartWay(const std::string& target, size_t bytes, bool unnamed)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        try {
            SafeFileWriter::useUnnamedTemporaries(unnamed);
            SafeFileWriter file(target);
            file.stream() << largeText(bytes);
            file.stream().flush();
            const char byte = 1;
            if (::write(ready[1], &byte, 1) == 1)
                for (;;) ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the writer failed before it was killed";
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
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

// The bits given are the new file's, over those of the file it replaces and
// over the umask, and the file is made with them: where no change of mode is
// taken after the file is made (each chmod refused, as some file systems
// do), it is still no more open than they say, even while it is written.
TEST_F(SafeFileWriterTest, AGivenModeIsTheNewFilesFromItsCreation)
{
    const struct
    {
        const char* what;
        unsigned before; // 0: no file at the target
        unsigned given;
    } cases[] = {
        {"a new file", 0, 0600},
        {"over a file every user may read", 0644, 0600},
        {"over a private file", 0600, 0640},
        {"wider than the umask leaves", 0, 0664},
    };
    // For each case and each kind of temporary file, the mode of the file as
    // it is written (the one given while it has no name) and as committed.
    const auto writeEach = [&] {
        std::string modes;
        for (const bool unnamed : {true, false}) {
            SafeFileWriter::useUnnamedTemporaries(unnamed);
            for (const auto& c : cases) {
                std::filesystem::remove(target);
                if (c.before) {
                    const int old = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, c.before);
                    const bool written = old >= 0 && ::write(old, oldBytes.data(), oldBytes.size()) >= 0;
                    ::close(old);
                    if (!written) return std::string("no old file");
                }
                SafeFileWriter file(target, c.given);
                const unsigned whileWritten = file.temporaryPath().empty() ? c.given : modeOf(file.temporaryPath());
                file.stream() << "new";
                file.commit();
                modes += std::string(c.what) + (unnamed ? ", unnamed: " : ", named: ") + octal(whileWritten) + " " +
                         octal(modeOf(target)) + "\n";
            }
        }
        return modes;
    };
    std::string expected;
    for (const bool unnamed : {true, false})
        for (const auto& c : cases)
            expected += std::string(c.what) + (unnamed ? ", unnamed: " : ", named: ") + octal(c.given) + " " +
                        octal(c.given) + "\n";

    const mode_t previousMask = ::umask(022);
    EXPECT_EQ(writeEach(), expected) << "under the usual umask";
    ::umask(previousMask);
    const ChildAnswer made = answerInChild(
        [] {
            ::umask(0);
            return refuseChangesOfMode();
        },
        writeEach);
    ASSERT_TRUE(made.answered) << made.text;
    EXPECT_EQ(made.text, expected) << "as the files were made, with no umask and no change of mode taken";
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
    for (const bool unnamed : {true, false}) {
        SafeFileWriter::useUnnamedTemporaries(unnamed);
        {
            SafeFileWriter file(target);
            file.stream() << "half of something";
            if (unnamed && makesUnnamedFiles(folder.path())) {
                EXPECT_EQ(file.temporaryPath(), "");
                EXPECT_EQ(filesInFolder(), std::set<std::string>{"Portfolios.xml"});
            } else {
                EXPECT_TRUE(std::filesystem::exists(file.temporaryPath()));
                EXPECT_EQ(std::filesystem::path(file.temporaryPath()).parent_path(),
                          std::filesystem::path(folder.path()));
            }
        }
        EXPECT_EQ(readFile(target), oldBytes);
        EXPECT_EQ(filesInFolder(), std::set<std::string>{"Portfolios.xml"});
    }
}

TEST_F(SafeFileWriterTest, AWriterKilledPartWayLeavesTheOldFileAndNothingAfterTheNextWrite)
{
    const bool unnamedWork = makesUnnamedFiles(folder.path());
    const struct
    {
        bool unnamed;
        size_t bytesBeforeTheKill;
    } trials[] = {
        {true, 0}, {true, 3 * 1024 * 1024}, {false, 0}, {false, 100 * 1024}, {false, 3 * 1024 * 1024},
    };
    writeFile(target, oldBytes);
    std::string expected = oldBytes;
    for (const auto& trial : trials) {
        SCOPED_TRACE(std::string(trial.unnamed ? "unnamed" : "named") + " temporary file, killed after " +
                     std::to_string(trial.bytesBeforeTheKill) + " bytes");
        killWriterPartWay(target, trial.bytesBeforeTheKill, trial.unnamed);
        EXPECT_EQ(readFile(target), expected);
        const size_t leftByTheKill = trial.unnamed && unnamedWork ? 0 : 1;
        EXPECT_EQ(filesInFolder().size(), 1 + leftByTheKill);

        SafeFileWriter::useUnnamedTemporaries(trial.unnamed);
        expected = largeText(trial.bytesBeforeTheKill + 10);
        SafeFileWriter::write(String(target), expected);
        EXPECT_EQ(readFile(target), expected);
        EXPECT_EQ(filesInFolder(), std::set<std::string>{"Portfolios.xml"});
    }
}

TEST_F(SafeFileWriterTest, OnlyAbandonedTemporaryFilesOfTheTargetAreRemoved)
{
    const std::string abandoned = ".Portfolios.xml.aB3dE6gH.tmp";
    const std::set<std::string> kept = {
        "Portfolios.xml",
        ".Portfolios.xml.aB3dE6g.tmp",   // seven letters
        ".Portfolios.xml.aB3dE6gHi.tmp", // nine
        ".Portfolios.xml.aB3-E6gH.tmp",  // not a letter or digit
        ".Portfolios.xml.aB3dE6gH.tmp~",
        "Portfolios.xml.aB3dE6gH.tmp", // no leading point
        ".Other.xml.aB3dE6gH.tmp",     // another target's
        ".Portfolios.xml.zzzzzzzz.tmp", // a folder
        ".Portfolios.xml.yyyyyyyy.tmp", // a link to a file elsewhere
        ".Portfolios.xml.xxxxxxxx.tmp", // held by a writer at work in another process
    };
    for (const std::string& name : kept) writeFile(folder.file(name), "kept");
    std::filesystem::remove(folder.file(".Portfolios.xml.zzzzzzzz.tmp"));
    std::filesystem::create_directory(folder.file(".Portfolios.xml.zzzzzzzz.tmp"));
    std::filesystem::remove(folder.file(".Portfolios.xml.yyyyyyyy.tmp"));
    TemporaryFolder elsewhere;
    writeFile(elsewhere.file("linked"), "kept");
    std::filesystem::create_symlink(elsewhere.file("linked"), folder.file(".Portfolios.xml.yyyyyyyy.tmp"));
    writeFile(folder.file(abandoned), "left by a killed writer");

    // A lock held in a child process stands for a writer at work elsewhere.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int held = ::open(folder.file(".Portfolios.xml.xxxxxxxx.tmp").c_str(), O_RDWR);
        if (held >= 0 && ::flock(held, LOCK_EX) == 0 && ::write(ready[1], "1", 1) == 1)
            for (;;) ::pause();
        ::_exit(1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    for (const bool unnamed : {true, false}) {
        SafeFileWriter::useUnnamedTemporaries(unnamed);
        // A writer at work in this process keeps its file while another writes the same target.
        SafeFileWriter atWork(target);
        atWork.stream() << "second";
        SafeFileWriter::write(String(target), std::string("first"));
        EXPECT_EQ(readFile(target), "first");
        atWork.commit();
        EXPECT_EQ(readFile(target), "second");
        EXPECT_EQ(filesInFolder(), kept);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file(abandoned)));
    EXPECT_EQ(readFile(elsewhere.file("linked")), "kept");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(SafeFileWriterTest, TargetsWithTheLongestNamesHaveTemporaryFilesWithinTheLimit)
{
    for (const bool unnamed : {true, false}) {
        SafeFileWriter::useUnnamedTemporaries(unnamed);
        const std::string euro = "\xe2\x82\xac";
        for (const std::string& name : {std::string(255, 'a'), std::string(223, 'x') + euro + std::string(29, 'c')}) {
            SCOPED_TRACE(std::to_string(name.size()) + " bytes, " + (unnamed ? "unnamed" : "named"));
            const std::string longTarget = folder.file(name);
            const std::string othersTemporary = "." + name.substr(0, 100) + ".aB3dE6gH.tmp";
            writeFile(folder.file(othersTemporary), "not this target's");
            {
                SafeFileWriter file(longTarget);
                file.stream() << "long";
                if (!file.temporaryPath().empty()) {
                    EXPECT_LE(std::filesystem::path(file.temporaryPath()).filename().string().size(), 255u);
                }
                file.commit();
            }
            EXPECT_EQ(readFile(longTarget), "long");
            // One killed writer's file is removed by the next write.
            killWriterPartWay(longTarget, 1000, false);
            SafeFileWriter::write(String(longTarget), std::string("again"));
            EXPECT_EQ(readFile(longTarget), "again");
            EXPECT_EQ(filesInFolder(), (std::set<std::string>{name, othersTemporary}));
            std::filesystem::remove(longTarget);
            std::filesystem::remove(folder.file(othersTemporary));
        }
    }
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
