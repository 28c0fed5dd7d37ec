// A process that saves the records over and over is killed with SIGKILL at
// random moments; whatever the moment, "Portfolios.xml" and its backup are
// each complete, the old version or the new, and the next start leaves no
// temporary file beside them.
//
// The saving process is this test program itself, started again with
// KORVEL_SAVE_UNTIL_KILLED naming the folder. KORVEL_CRASH_TRIALS sets the
// number of kills (50 by default), made five savers at a time.
#include "RecordsVersions.h"
#include "support/RecordsBuilders.h"

#include "foundation/SafeFileWriter.h"
#include "records/CashEventType.h"
#include "records/RecordsFile.h"
#include "records/elements/XMLPortfolios.h"
#include "support/Spawn.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const char* const folderVariable = "KORVEL_SAVE_UNTIL_KILLED";
const char* const readyVariable = "KORVEL_SAVE_READY_FD";
const char* const namedVariable = "KORVEL_SAVE_NAMED_TEMPORARIES";

// Two versions of a sizeable portfolio, so that a save takes long enough to be
// killed in the middle of its writes.
void makeSizeableVersion(XMLPortfolios& root, int version)
{
    XMLSharePortfolio* portfolio = addPortfolio(root, String("Version " + std::to_string(version)));
    for (int day = 0; day < 4000 + version; ++day)
        addCash(portfolio, Date(Date(2000, 1, 1).julianDay() + day), 100 + day, CashEventType::Deposit,
                u"DEPOSIT monthly saving");
}

std::string sizeableVersionText(int version)
{
    XMLPortfolios root;
    makeSizeableVersion(root, version);
    return encoded(root);
}

[[noreturn]] void saveUntilKilled(const std::string& folder)
{
    if (std::getenv(namedVariable)) SafeFileWriter::useUnnamedTemporaries(false);
    RecordsFile file{String(folder + "/Portfolios.xml")};
    XMLPortfolios loaded;
    file.load(loaded);
    XMLPortfolios versions[2];
    makeSizeableVersion(versions[0], 1);
    makeSizeableVersion(versions[1], 2);
    const int ready = std::atoi(std::getenv(readyVariable));
    if (::write(ready, "r", 1) != 1) std::_Exit(2);
    ::close(ready);
    for (unsigned i = 1;; ++i) file.save(versions[i % 2]);
}

pid_t startSaver(const std::string& folder, bool namedTemporaries, int& readyFd)
{
    int fds[2];
    if (::pipe(fds) != 0) return 0;
    std::vector<std::string> variables = {std::string(folderVariable) + "=" + folder,
                                          std::string(readyVariable) + "=" + std::to_string(fds[1])};
    if (namedTemporaries) variables.push_back(std::string(namedVariable) + "=1");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawn({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=RecordsFileCrash.*"},
                            environmentWith(variables), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    readyFd = fds[0];
    return pid;
}

// One saving process of a round: its own folder, its pipe that tells it began
// to save, and how long after the round's start it is killed.
struct Trial
{
    TemporaryFolder folder;
    pid_t saver = 0;
    int ready = -1;
    int delayMs = 0;
};

} // namespace

TEST(RecordsFileCrash, EveryKillLeavesTheRecordsAndTheBackupWholeAndTheNextStartTidies)
{
    if (const char* folder = std::getenv(folderVariable)) saveUntilKilled(folder);

    const char* trialsText = std::getenv("KORVEL_CRASH_TRIALS");
    const int trials = trialsText ? std::atoi(trialsText) : 50;
    // The savers wait on their disk writes more than on a processor, so a round
    // of them runs side by side, each killed at its own random moment.
    constexpr int sideBySide = 5;
    const std::string versions[] = {sizeableVersionText(1), sizeableVersionText(2)};
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMs(0, 150);
    int newest[2] = {0, 0};
    int leftBehind = 0;
    for (int first = 0; first < trials; first += sideBySide) {
        std::deque<Trial> round;
        for (int trial = first; trial < std::min(trials, first + sideBySide); ++trial) {
            Trial& started = round.emplace_back();
            writeFile(started.folder.file("Portfolios.xml"), versions[0]);
            started.saver = startSaver(started.folder.path(), trial % 2 == 1, started.ready);
            started.delayMs = delayMs(random);
        }
        std::vector<bool> began;
        for (Trial& trial : round) {
            char signal = 0;
            began.push_back(::read(trial.ready, &signal, 1) == 1);
            ::close(trial.ready);
        }
        const auto roundStart = std::chrono::steady_clock::now();
        std::vector<Trial*> byDelay;
        for (Trial& trial : round) byDelay.push_back(&trial);
        std::sort(byDelay.begin(), byDelay.end(),
                  [](const Trial* a, const Trial* b) { return a->delayMs < b->delayMs; });
        for (const Trial* trial : byDelay) {
            std::this_thread::sleep_until(roundStart + std::chrono::milliseconds(trial->delayMs));
            if (trial->saver > 0) ::kill(trial->saver, SIGKILL);
        }
        for (size_t i = 0; i < round.size(); ++i) {
            SCOPED_TRACE("trial " + std::to_string(first + int(i)));
            const Trial& trial = round[i];
            ASSERT_GT(trial.saver, 0);
            int status = 0;
            ASSERT_EQ(::waitpid(trial.saver, &status, 0), trial.saver);
            ASSERT_TRUE(began[i]) << "the saving process ended before it began to save";
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

            const std::string records = readFile(trial.folder.file("Portfolios.xml"));
            const bool isOld = records == versions[0], isNew = records == versions[1];
            EXPECT_TRUE(isOld || isNew) << "a records file of " << records.size() << " bytes";
            ++newest[isNew ? 1 : 0];
            if (fs::exists(trial.folder.file("Portfolios.xml.bak"))) {
                const std::string backup = readFile(trial.folder.file("Portfolios.xml.bak"));
                EXPECT_TRUE(backup == versions[0] || backup == versions[1])
                    << "a backup of " << backup.size() << " bytes";
            }
            if (!hiddenFiles(trial.folder.path()).empty()) ++leftBehind;

            RecordsFile next{String(trial.folder.file("Portfolios.xml"))};
            XMLPortfolios loaded;
            next.load(loaded);
            EXPECT_EQ(loaded.portfolioCount(), 1u);
            EXPECT_TRUE(hiddenFiles(trial.folder.path()).empty());
        }
    }
    std::cout << "[ NOTE     ] " << trials << " kills: " << newest[0] << " left version 1, " << newest[1]
              << " version 2; " << leftBehind << " left a temporary file, taken away at the next start\n";
}
