#pragma once

#include "app/updates/UpdateService.h"
#include "foundation/Thread.h"
#include "foundation/UserInteraction.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Korvel {

class MainWindow;

// The background worker that looks for updates on its own and performs the
// downloads the user asks for. Every three hours it checks the update service
// and, when something newer is offered, tells the user through a notice to use
// "Check For Updates"; after requestDownload it downloads and installs the
// data files on offer and announces a newer program.
//
// The worker never takes the main mutex and never touches the window: its
// notices, status texts and the reloads after an install are handed to the GUI
// thread, which runs them under the main mutex. So the window may stop and join
// it while holding the mutex, and must do so before the window goes.
class ProgramUpdater final : public Thread
{
public:
    static constexpr std::int64_t periodMs = 10800000;    // three hours
    static constexpr std::int64_t firstRunDelayMs = 30000;

    // Starts the worker; the first run comes startDelayMs later, the next ones
    // intervalMs after the end of the one before (0: a single run).
    explicit ProgramUpdater(MainWindow& window, const UpdateService& service = UpdateService::standard(),
                            std::int64_t startDelayMs = firstRunDelayMs, std::int64_t intervalMs = periodMs);
    ~ProgramUpdater() override;

    // GUI thread: the worker downloads and installs now instead of at the end
    // of its pause; a request made during a run is served right after it.
    void requestDownload();
    // Work the GUI thread runs, under the main mutex, after data files were
    // installed: the price service reloads its locator files, the country
    // options their file. Each runs as a task of its own, in the order added.
    void whenDataFilesInstalled(std::function<void()> reload);

protected:
    void threadFunction() override;

private:
    void checkForUpdates();
    void downloadAndInstall();
    void notice(const String& text, const String& key, NoticeKind kind);
    void reloadAfterInstall();

    MainWindow& m_window;
    const UpdateService m_service;
    std::atomic<bool> downloadRequested{false};
    // Numbers the availability notices of this run of the program, from 1.
    unsigned noticeCounter = 1;
    std::mutex m_reloadsMutex;
    std::vector<std::function<void()>> m_reloads;
};

} // namespace Korvel
