// Where records go that could not be saved at an end with nobody to ask, and
// what the next start says of them.
#include "support/ChildProcess.h"
#include "support/Precondition.h"
#include "support/RecordingUserInteraction.h"
#include "support/RecordsBuilders.h"
#include "support/ScopedVariable.h"
#include "support/TestEnvironment.h"

#include "foundation/Exception.h"
#include "foundation/RecoveryPlaces.h"
#include "foundation/SafeFileWriter.h"
#include "records/RecoveryFile.h"
#include "records/elements/XMLPortfolios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const String recoveryProduct(u"KorvelRecoveryTest");

class RecoveryFiles : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    ScopedVariable temporary{"TMPDIR", folder.file("tmp").c_str()};
    ScopedVariable state{"XDG_STATE_HOME", folder.file("state").c_str()};
    void SetUp() override
    {
        // Never the machine's own /tmp, which other tests and users share.
        RecoveryPlaces::useSystemTemporaryFolder(String(folder.file("system tmp")));
        // As /tmp is: every user may make names in it, none may take away another's.
        fs::create_directory(folder.file("tmp"));
        ::chmod(folder.file("tmp").c_str(), 01777);
        ::chmod(folder.path().c_str(), 0755);
        fs::create_directory(folder.file("state"));
    }
    void TearDown() override { RecoveryPlaces::useSystemTemporaryFolder(String()); }
    void refuseTheStateFolder()
    {
        fs::remove(folder.file("state"));
        writeFile(folder.file("state"), "a file where a folder is expected");
    }
    // A folder of the owner's with the mode, holding a recovery file another
    // user planted there for the start to name.
    static void makeFolder(const std::string& path, uid_t owner, unsigned mode)
    {
        fs::create_directory(path);
        writeFile(path + "/Portfolios planted.xml", "<Portfolios/>");
        ::chown(path.c_str(), owner, owner);
        ::chmod(path.c_str(), mode);
    }
    std::string stateFolderIn(const std::string& stateHome) const
    {
        return stateHome + "/Brindlemoor/" + recoveryProduct.toUTF8() + "/Recovery";
    }
    // The folder's name before any was made at need: the product, "recovery"
    // and the user's number.
    std::string fixedName(uid_t user) const
    {
        return folder.file("tmp/" + recoveryProduct.toUTF8() + " recovery " + std::to_string(user));
    }
};

struct Status
{
    bool exists = false, folder = false, link = false;
    uid_t owner = 0;
    unsigned mode = 0;
};

Status statusOf(const std::string& path)
{
    struct stat info;
    Status status;
    if (::lstat(path.c_str(), &info) != 0) return status;
    status.exists = true;
    status.folder = S_ISDIR(info.st_mode);
    status.link = S_ISLNK(info.st_mode);
    status.owner = info.st_uid;
    status.mode = info.st_mode & 07777;
    return status;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> utf8Paths(const std::vector<String>& paths)
{
    std::vector<std::string> converted;
    for (const String& path : paths) converted.push_back(path.toUTF8());
    return converted;
}

std::string parentOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

// What a start of the program as another user did: the recovery file it
// wrote, the files it then found waiting and what it said of them.
struct Recovered
{
    bool ran = false;
    std::string written, waiting, notice, failure;
};

// Runs as the user (by default the other user) in a child process of its
// own: the write, then what the next start lists and says.
Recovered recoverAs(XMLPortfolios& root, uid_t user = otherUser, gid_t group = otherUser)
{
    const ChildAnswer answer = answerAsUser(user, group, [&root] {
        std::string said = RecoveryFile::write(root, recoveryProduct).toUTF8() + '\0';
        for (const String& file : RecoveryFile::waiting(recoveryProduct)) said += file.toUTF8() + "\n";
        return said + '\0' + RecoveryFile::notice(RecoveryFile::waiting(recoveryProduct)).toUTF8();
    });
    Recovered recovered;
    if (!answer.answered) {
        recovered.failure = answer.text;
        return recovered;
    }
    recovered.ran = true;
    const std::string& heard = answer.text;
    const size_t first = heard.find('\0');
    const size_t second = heard.find('\0', first + 1);
    recovered.written = heard.substr(0, first);
    recovered.waiting = heard.substr(first + 1, second - first - 1);
    recovered.notice = heard.substr(second + 1);
    return recovered;
}

// The line of the refusals that names the place.
std::string refusalOf(const std::string& told, const std::string& place)
{
    const size_t at = told.find("\n" + place + " : ");
    return at == std::string::npos ? std::string() : told.substr(at + 1, told.find('\n', at + 1) - at - 1);
}

} // namespace

// The state folder cannot be made (XDG_STATE_HOME names a file, a read-only
// mount): the records go to a folder of the temporary folder only the user
// may enter, and the next start names the file there.
TEST_F(RecoveryFiles, WithTheStateFolderRefusedTheyGoToAPrivateTemporaryFolder)
{
    refuseTheStateFolder();
    XMLPortfolios root;
    addPortfolio(root, u"zed");
    const String written = RecoveryFile::write(root, recoveryProduct);

    const std::string made = parentOf(written.toUTF8());
    EXPECT_EQ(parentOf(made), folder.file("tmp"));
    EXPECT_EQ(made.rfind(fixedName(::getuid()), 0), 0u) << made;
    const Status status = statusOf(made);
    EXPECT_TRUE(status.folder);
    EXPECT_EQ(status.mode, 0700u);
    EXPECT_NE(readFile(written.toUTF8()).find("<String>zed</String>"), std::string::npos);

    const std::vector<String> waiting = RecoveryFile::waiting(recoveryProduct);
    ASSERT_EQ(waiting, std::vector<String>{written});
    EXPECT_NE(RecoveryFile::notice(waiting).find(written), String::npos);
}

// Another user made the folder's old fixed name first, in the shared
// temporary folder ($TMPDIR as /tmp is: anyone may make a name there): the
// records still land in a folder of the user's alone, one no other user
// could name first, and the next start names them. What took the name is
// left as it was, never written into nor followed.
TEST_F(RecoveryFiles, WhatAnotherUserPutAtTheFolderNameDeniesNothing)
{
    REQUIRE_PRECONDITION(::geteuid() == 0) << "root, to act as two users";
    const std::string taken = fixedName(otherUser);
    const std::string aside = folder.file("aside");
    const auto plantedFolder = [&](const std::string& path, unsigned mode, uid_t owner) {
        fs::create_directory(path);
        writeFile(path + "/Portfolios planted.xml", "<Portfolios/>");
        ::chown((path + "/Portfolios planted.xml").c_str(), owner, owner);
        ::chown(path.c_str(), owner, owner);
        ::chmod(path.c_str(), mode);
    };
    const struct
    {
        const char* what;
        std::function<void()> take;
    } takers[] = {
        {"another user's folder only they may enter", [&] { plantedFolder(taken, 0700, 0); }},
        {"another user's folder anyone may enter", [&] { plantedFolder(taken, 0777, 0); }},
        {"the user's own folder others may enter", [&] { plantedFolder(taken, 0755, otherUser); }},
        {"a file", [&] { writeFile(taken, "taken"); }},
        {"a link to another user's folder",
         [&] {
             plantedFolder(aside, 0777, 0);
             fs::create_symlink(aside, taken);
         }},
        {"a link to the user's own private folder",
         [&] {
             plantedFolder(aside, 0700, otherUser);
             fs::create_symlink(aside, taken);
         }},
        {"a link to nowhere", [&] { fs::create_symlink(folder.file("nowhere"), taken); }},
    };
    refuseTheStateFolder();
    for (const auto& taker : takers) {
        SCOPED_TRACE(taker.what);
        fs::remove_all(folder.file("tmp"));
        fs::remove_all(aside);
        fs::create_directory(folder.file("tmp"));
        ::chmod(folder.file("tmp").c_str(), 01777);
        taker.take();
        const Status takenBefore = statusOf(taken);
        const std::vector<std::string> takenHeld = namesIn(taken), asideHeld = namesIn(aside);
        XMLPortfolios root;
        addPortfolio(root, u"zed");

        const Recovered recovered = recoverAs(root);
        if (!recovered.ran) {
            ADD_FAILURE() << "the records were written nowhere: " << recovered.failure;
            continue;
        }
        const std::string privateFolder = parentOf(recovered.written);
        EXPECT_EQ(parentOf(privateFolder), folder.file("tmp"));
        EXPECT_NE(privateFolder, taken);
        EXPECT_EQ(fs::path(privateFolder).filename().string().rfind(recoveryProduct.toUTF8() + " recovery 65534", 0), 0u)
            << privateFolder;
        const Status made = statusOf(privateFolder);
        EXPECT_TRUE(made.folder && !made.link);
        EXPECT_EQ(made.owner, otherUser);
        EXPECT_EQ(made.mode, 0700u);
        EXPECT_EQ(statusOf(recovered.written).owner, otherUser);
        EXPECT_NE(readFile(recovered.written).find("<String>zed</String>"), std::string::npos);

        EXPECT_EQ(recovered.waiting, recovered.written + "\n") << "only the user's own file waits";
        EXPECT_NE(recovered.notice.find(recovered.written), std::string::npos) << recovered.notice;
        const Status takenAfter = statusOf(taken);
        EXPECT_EQ(takenAfter.mode, takenBefore.mode);
        EXPECT_EQ(takenAfter.owner, takenBefore.owner);
        EXPECT_EQ(namesIn(taken), takenHeld) << "nothing written into what took the name";
        EXPECT_EQ(namesIn(aside), asideHeld) << "no link followed";
    }
}

// The state folder is a recovery file's place only where each folder of
// $XDG_STATE_HOME/Brindlemoor/<product>/Recovery is the user's own, and none
// may be written by anyone else: one another user made first, or may write
// into, or a link below the state home (what another user left, or the
// user's own), is refused, and the file goes to a private folder of the
// temporary folder. Nothing in a refused folder is named at the start. The
// state home itself is the user's word and may be a link: to a folder of the
// user's own it serves, and the folders below it are made there, private.
TEST_F(RecoveryFiles, TheStateFolderServesOnlyAsFoldersOfTheUsersOwnNoOneElseMayWrite)
{
    REQUIRE_PRECONDITION(::geteuid() == 0) << "root, to act as two users";
    const uid_t anotherUser = 0;
    const std::string stateHome = folder.file("state"), aside = folder.file("aside");
    const std::string maker = stateHome + "/Brindlemoor", productFolder = maker + "/" + recoveryProduct.toUTF8();
    const std::string recovery = stateFolderIn(stateHome);
    const auto madeBy = [](uid_t owner, unsigned mode, const std::vector<std::string>& paths) {
        for (const std::string& path : paths) makeFolder(path, owner, mode);
    };
    const struct
    {
        const char* what;
        std::function<void()> make;
        bool served; // the state folder takes the file
    } cases[] = {
        {"a state home every user may write (1777), where another user made the folders first (0777)",
         [&] {
             madeBy(anotherUser, 0777, {maker, productFolder, recovery});
             ::chmod(stateHome.c_str(), 01777);
         },
         false},
        {"a state home every user may write (1777), where another user made Brindlemoor a link to its folder",
         [&] {
             const std::string asideProduct = aside + "/" + recoveryProduct.toUTF8();
             madeBy(anotherUser, 0777, {aside, asideProduct, asideProduct + "/Recovery"});
             fs::create_symlink(aside, maker);
             ::chmod(stateHome.c_str(), 01777);
         },
         false},
        {"the user's own state home holding another user's Brindlemoor (0777)",
         [&] { madeBy(anotherUser, 0777, {maker, productFolder, recovery}); }, false},
        {"the user's own Recovery that others may write (0777)",
         [&] {
             madeBy(otherUser, 0700, {maker, productFolder});
             madeBy(otherUser, 0777, {recovery});
         },
         false},
        {"the user's own folders, Recovery a link to a folder of the user's own",
         [&] {
             madeBy(otherUser, 0700, {maker, productFolder, aside});
             fs::create_symlink(aside, recovery);
         },
         false},
        {"a state home that is a link to another user's folder",
         [&] {
             fs::remove(stateHome);
             madeBy(anotherUser, 0777, {aside});
             fs::create_symlink(aside, stateHome);
         },
         false},
        {"a state home that is a link to a folder of the user's own",
         [&] {
             fs::remove(stateHome);
             madeBy(otherUser, 0700, {aside});
             fs::create_symlink(aside, stateHome);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(stateHome);
        fs::remove_all(aside);
        fs::remove_all(folder.file("tmp"));
        SetUp();
        ::chown(stateHome.c_str(), otherUser, otherUser);
        ::chmod(stateHome.c_str(), 0700);
        c.make();
        std::map<std::string, std::vector<std::string>> plantedBefore;
        for (const std::string& planted : {recovery, aside, aside + "/" + recoveryProduct.toUTF8() + "/Recovery"})
            if (fs::exists(planted + "/Portfolios planted.xml")) plantedBefore[planted] = namesIn(planted);
        XMLPortfolios root;
        addPortfolio(root, u"zed");

        const Recovered recovered = recoverAs(root);
        if (!recovered.ran) {
            ADD_FAILURE() << "the records were written nowhere: " << recovered.failure;
            continue;
        }
        EXPECT_EQ(recovered.waiting, recovered.written + "\n") << "only the user's own file waits";
        const std::string placed = parentOf(recovered.written);
        if (!c.served) {
            EXPECT_EQ(parentOf(placed), folder.file("tmp")) << recovered.written;
            EXPECT_EQ(statusOf(placed).mode, 0700u);
        } else {
            EXPECT_EQ(placed, recovery);
            for (std::string made = stateFolderIn(aside); made != aside; made = parentOf(made)) {
                const Status status = statusOf(made);
                EXPECT_TRUE(status.folder && status.owner == otherUser && (status.mode & 022) == 0) << made;
            }
        }
        const std::string placedFolder = fs::canonical(placed).string();
        for (const auto& [planted, names] : plantedBefore) {
            if (placedFolder.rfind(planted, 0) != 0) {
                EXPECT_EQ(namesIn(planted), names) << "nothing written into " << planted;
            }
        }
    }
}

// On systems that give each user a group of their own, whose umask (002)
// leaves the group's write bit on every folder the user makes (an earlier
// version made its own so), that group lets no one else write: the state
// folder serves, and the file an earlier run left there is named. The same
// folders open to a group of others refuse it.
TEST_F(RecoveryFiles, AGroupOfTheUsersAloneLetsNoOneElseIntoTheStateFolder)
{
    REQUIRE_PRECONDITION(::geteuid() == 0) << "root, to act as another user";
    const struct passwd* daemon = ::getpwnam("daemon");
    const struct group* daemonGroup = daemon ? ::getgrgid(daemon->pw_gid) : nullptr;
    REQUIRE_PRECONDITION(daemonGroup && std::string(daemonGroup->gr_name) == "daemon" && !daemonGroup->gr_mem[0])
        << "a user with a group of its own, as daemon has";
    const uid_t user = daemon->pw_uid;
    const gid_t group = daemon->pw_gid;
    const std::string stateHome = folder.file("state"), recovery = stateFolderIn(stateHome);
    const std::string earlier = recovery + "/Portfolios earlier.xml";
    for (const bool usersOwnGroup : {true, false}) {
        SCOPED_TRACE(usersOwnGroup ? "the user's own group" : "a group of others");
        fs::remove_all(stateHome);
        fs::remove_all(folder.file("tmp"));
        SetUp();
        fs::create_directories(recovery);
        writeFile(earlier, "<Portfolios/>");
        fs::last_write_time(earlier, fs::file_time_type::clock::now() - std::chrono::minutes(10));
        for (std::string made = earlier; made != folder.path(); made = parentOf(made)) {
            ::chown(made.c_str(), user, usersOwnGroup ? group : 0);
            ::chmod(made.c_str(), made == earlier ? 0600 : 0775);
        }
        XMLPortfolios root;
        addPortfolio(root, u"zed");

        const Recovered recovered = recoverAs(root, user, group);
        ASSERT_TRUE(recovered.ran) << recovered.failure;
        if (usersOwnGroup) {
            EXPECT_EQ(parentOf(recovered.written), recovery);
            EXPECT_EQ(recovered.waiting, earlier + "\n" + recovered.written + "\n");
        } else {
            EXPECT_EQ(parentOf(parentOf(recovered.written)), folder.file("tmp"));
            EXPECT_EQ(recovered.waiting, recovered.written + "\n");
        }
    }
}

// Each place tried says why it refused the file: the state folder the
// user's own home may not take (read-only), $TMPDIR that names a file, and
// the system's temporary folder missing.
TEST_F(RecoveryFiles, EachPlaceTriedSaysWhyItRefused)
{
    REQUIRE_PRECONDITION(::geteuid() == 0) << "root, to act as a user whom modes stop";
    ::chown(folder.file("state").c_str(), otherUser, otherUser);
    ::chmod(folder.file("state").c_str(), 0500);
    fs::remove(folder.file("tmp"));
    writeFile(folder.file("tmp"), "a file where the temporary folder is expected");
    XMLPortfolios root;
    addPortfolio(root, u"zed");

    const Recovered recovered = recoverAs(root);
    ASSERT_FALSE(recovered.ran) << recovered.written;
    const std::string& told = recovered.failure;
    EXPECT_NE(refusalOf(told, stateFolderIn(folder.file("state")) + "/").find("Permission denied"), std::string::npos)
        << told;
    EXPECT_NE(refusalOf(told, folder.file("tmp/")).find("Not a directory"), std::string::npos) << told;
    EXPECT_NE(refusalOf(told, folder.file("system tmp/")).find("No such file or directory"), std::string::npos)
        << told;
}

// $TMPDIR that cannot take the file (a file, a missing folder, a folder the
// user may not write) is followed by the system's temporary folder, as the C
// library's own temporary files are; the start finds the file there too.
TEST_F(RecoveryFiles, AnUnusableTemporaryFolderIsFollowedByTheSystemOne)
{
    REQUIRE_PRECONDITION(::geteuid() == 0) << "root, to act as a user whom modes stop";
    const struct
    {
        const char* what;
        std::function<void(const std::string&)> make;
    } unusable[] = {
        {"a file", [](const std::string& path) { writeFile(path, "a file where a folder is expected"); }},
        {"a missing folder", [](const std::string&) {}},
        {"another user's folder the user may not write", [](const std::string& path) { makeFolder(path, 0, 0755); }},
    };
    refuseTheStateFolder();
    for (const auto& c : unusable) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder.file("tmp"));
        fs::remove_all(folder.file("system tmp"));
        c.make(folder.file("tmp"));
        fs::create_directory(folder.file("system tmp"));
        ::chmod(folder.file("system tmp").c_str(), 01777);
        XMLPortfolios root;
        addPortfolio(root, u"zed");

        const Recovered recovered = recoverAs(root);
        if (!recovered.ran) {
            ADD_FAILURE() << "the records were written nowhere: " << recovered.failure;
            continue;
        }
        const std::string placed = parentOf(recovered.written);
        EXPECT_EQ(parentOf(placed), folder.file("system tmp")) << recovered.written;
        EXPECT_EQ(statusOf(placed).owner, otherUser);
        EXPECT_EQ(statusOf(placed).mode, 0700u);
        EXPECT_EQ(recovered.waiting, recovered.written + "\n");
    }
}

// The user's own folders of the temporary folder are found again by their
// name, owner and mode: the one of the fixed name an earlier version made,
// and those made at need since. One others may enter, or a link, holds
// nothing the start names. A later write goes into a folder of the user's
// own that is there, rather than making one more.
TEST_F(RecoveryFiles, TheUsersOwnPrivateFoldersAreFoundAgain)
{
    refuseTheStateFolder();
    const std::string base = fixedName(::getuid());
    const auto folderHolding = [](const std::string& path, unsigned mode, const std::string& file, int age) {
        fs::create_directory(path);
        ::chmod(path.c_str(), mode);
        writeFile(path + "/" + file, "<Portfolios/>");
        fs::last_write_time(path + "/" + file, fs::file_time_type::clock::now() - std::chrono::minutes(age));
        return String(path + "/" + file);
    };
    const String fixed = folderHolding(base, 0700, "Portfolios old.xml", 30);
    const String madeAtNeed = folderHolding(base + " Ab12Cd", 0700, "Portfolios later.xml", 20);
    folderHolding(base + " Zz99zz", 0755, "Portfolios open.xml", 10);
    folderHolding(folder.file("linked"), 0700, "Portfolios linked.xml", 10);
    fs::create_symlink(folder.file("linked"), base + " Qq11qq");
    const std::vector<std::string> folders = namesIn(folder.file("tmp"));

    EXPECT_EQ(utf8Paths(RecoveryFile::waiting(recoveryProduct)), utf8Paths({fixed, madeAtNeed}));
    XMLPortfolios root;
    addPortfolio(root, u"zed");
    const String written = RecoveryFile::write(root, recoveryProduct);
    EXPECT_TRUE(written.rfind(String(base + "/"), 0) == 0 || written.rfind(String(base + " Ab12Cd/"), 0) == 0)
        << written.toUTF8();
    EXPECT_EQ(namesIn(folder.file("tmp")), folders) << "no folder more";
    const std::vector<String> waiting = RecoveryFile::waiting(recoveryProduct);
    EXPECT_EQ(waiting.size(), 3u);
    EXPECT_EQ(waiting.back().toUTF8(), written.toUTF8());
}

// Nothing takes the records: neither the state folder nor the temporary
// folder can be written (each refused, or a full disk). The user hears of
// it before the end, with every place tried: in a box while a window is
// there, on the standard error (the session's log) when nobody can be asked.
TEST_F(RecoveryFiles, WhenNoPlaceTakesThemTheUserIsToldWhereKorvelTried)
{
    const struct
    {
        const char* what;
        std::function<void()> refuse;
    } refusals[] = {
        {"both folders refused",
         [&] {
             refuseTheStateFolder();
             fs::remove_all(folder.file("tmp"));
             writeFile(folder.file("tmp"), "a file where the temporary folder is expected");
         }},
        {"a full disk", [] { SafeFileWriter::failWritesAfter(0); }},
    };
    for (const auto& refusal : refusals) {
        for (const bool windowUp : {true, false}) {
            SCOPED_TRACE(std::string(refusal.what) + (windowUp ? ", a window up" : ", nobody to ask"));
            refusal.refuse();
            XMLPortfolios root;
            addPortfolio(root, u"zed");
            std::string told;
            if (windowUp) {
                RecordingUserInteraction ui;
                EXPECT_THROW(RecoveryFile::write(root, recoveryProduct), Exception);
                EXPECT_EQ(ui.shown().size(), 1u) << "told once, in a box";
                for (const auto& shown : ui.shown()) {
                    EXPECT_EQ(shown.kind, RecordingUserInteraction::Kind::Error);
                    told += shown.text.toUTF8();
                }
            } else {
                EXPECT_FALSE(UserInteraction::isInstalled());
                testing::internal::CaptureStderr();
                EXPECT_THROW(RecoveryFile::write(root, recoveryProduct), Exception);
                told = testing::internal::GetCapturedStderr();
            }
            SafeFileWriter::failWritesAfter(-1);
            EXPECT_NE(told.find(folder.file("state/")), std::string::npos) << told;
            EXPECT_NE(told.find(folder.file("tmp")), std::string::npos) << told;
            EXPECT_NE(told.find(folder.file("system tmp/")), std::string::npos) << told;
            EXPECT_NE(told.find("portfolio records"), std::string::npos) << told;
            fs::remove_all(folder.file("tmp"));
            fs::remove_all(folder.file("state"));
            SetUp();
        }
    }
}

// Files made within one second are named "(2)" to "(12)": they are listed in
// the order they were made, not in the order of their names.
TEST_F(RecoveryFiles, TheyAreListedInTheOrderTheyWereMade)
{
    const std::string recovery = RecoveryPlaces::stateFolder(recoveryProduct).toUTF8();
    fs::create_directories(recovery);
    std::vector<String> made;
    const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 1; i <= 12; ++i) {
        const std::string name =
            "Portfolios 2026-12-15 17.05.09" + (i == 1 ? std::string() : " (" + std::to_string(i) + ")") + ".xml";
        writeFile(recovery + name, "<Portfolios/>");
        fs::last_write_time(recovery + name, start + std::chrono::milliseconds(i));
        made.push_back(String(recovery + name));
    }
    EXPECT_EQ(RecoveryFile::waiting(recoveryProduct), made);
}

// Sixty files: the notice names ten and counts the rest with their folder,
// so it stays shorter than the screen.
TEST_F(RecoveryFiles, TheNoticeNamesTenAndCountsTheRest)
{
    std::vector<String> files;
    for (int i = 0; i < 60; ++i) files.push_back(String("/state/Recovery/Portfolios " + std::to_string(i) + ".xml"));
    files.push_back(String("/tmp/Korvel recovery 0/Portfolios x.xml"));
    const std::string notice = RecoveryFile::notice(files).toUTF8();
    EXPECT_NE(notice.find("Portfolios 9.xml"), std::string::npos);
    EXPECT_EQ(notice.find("Portfolios 10.xml"), std::string::npos);
    EXPECT_NE(notice.find("and 50 more in /state/Recovery/\n"), std::string::npos) << notice;
    EXPECT_NE(notice.find("and 1 more in /tmp/Korvel recovery 0/\n"), std::string::npos) << notice;
    EXPECT_LT(std::count(notice.begin(), notice.end(), '\n'), 25);
}
