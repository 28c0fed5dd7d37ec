/*
 * Runs update checks and requested downloads on a worker thread and reports to the user through
 * the main window. Each run takes one of two paths: a pending request downloads and installs,
 * otherwise the service is only asked what is on offer. The atomic flag carries requests from the
 * GUI thread to the worker, and a mutex guards the list of reloads, which both threads use.
 * Notices and reloads travel back as tasks posted to the GUI thread.
 */
#include "app/updates/ProgramUpdater.h"

#include "gui/MainWindow.h"
#include "app/updates/Updates.h"
#include "foundation/Exception.h"

namespace Korvel {

namespace {

const char16_t* const updatesNoticeTitle = u"Korvel Updates";
const char16_t* const availableText =
    u"Updates are available. Please use the 'Tools/Check For Updates' menu to download.";
const char16_t* const installedText = u"Updates were installed.\nYou should restart as soon as possible.";
const char16_t* const newerProgramText =
    u"A newer version of Korvel is available.\nPlease install it through your system's software updates.";
const char16_t* const failedText = u"Failed to download updates: ";

String joined(const std::vector<String>& lines)
{
    String text;
    for (const String& line : lines) text += text.empty() ? line : String(u"\n") + line;
    return text;
}

} // namespace

ProgramUpdater::ProgramUpdater(MainWindow& window, const UpdateService& service, std::int64_t startDelayMs,
                               std::int64_t intervalMs)
    : Thread(intervalMs, false, startDelayMs), m_window(window), m_service(service)
{
    // Started last, when every member the worker uses has been initialised.
    start();
}

ProgramUpdater::~ProgramUpdater()
{
    stop();
    // The worker uses this object's members, so it must have ended before they are destroyed.
    join();
}

void ProgramUpdater::requestDownload()
{
    // The flag is set before the wake-up, so that the woken run finds it and downloads instead of
    // only checking.
    downloadRequested = true;
    wakeUp();
}

void ProgramUpdater::whenDataFilesInstalled(std::function<void()> reload)
{
    std::lock_guard<std::mutex> guard(m_reloadsMutex);
    m_reloads.push_back(std::move(reload));
}

void ProgramUpdater::threadFunction()
{
    if (isStopRequested()) return;
    try {
        // exchange reads and clears the flag in one step, so a request that comes during the
        // download sets it anew and is not lost.
        if (downloadRequested.exchange(false)) downloadAndInstall();
        else checkForUpdates();
        // Serves a request made while the work above was running, without waiting for the next
        // run.
        if (downloadRequested.exchange(false)) downloadAndInstall();
    } catch (const Exception& e) {
        // The next attempt is hours away: the failure stays until the user has seen it.
        if (!isStopRequested())
            m_window.setLastingStatusText(String(u"ProgramUpdater::threadFunction failed: ") + e.describe());
    }
}

void ProgramUpdater::checkForUpdates()
{
    Updates updates(m_service);
    bool found = updates.getBinaryUpdates(true);
    // One notice covers both kinds, so the data files' list is fetched only when no newer program
    // was found.
    if (!found) found = updates.getConfigUpdates(true);
    if (!found) return;
    // The keys run "updates1", "updates2" and so on, so each availability notice counts as a new
    // one; the counter moves only when a notice is posted.
    notice(availableText, String(u"updates") + String::fromLong(long(noticeCounter)), NoticeKind::Information);
    ++noticeCounter;
}

void ProgramUpdater::downloadAndInstall()
{
    m_window.setNormalStatusText(String(u"Updates are downloading, you will be notified when they are ready."));
    try {
        Updates updates(m_service);
        const bool newerProgram = updates.getBinaryUpdates(false);
        const bool newerDataFiles = updates.getConfigUpdates(false);
        // The list of installed files is empty when every download was refused or could not be
        // written; then there is nothing to reload or announce.
        if (newerDataFiles && !updates.installConfigUpdates().empty()) {
            reloadAfterInstall();
            notice(installedText, String(), NoticeKind::Information);
        }
        if (newerProgram) notice(newerProgramText, String(), NoticeKind::Information);
        // Looked at after the install, because failed writes add to the same list as refused
        // downloads.
        if (!updates.rejections().empty())
            notice(failedText + joined(updates.rejections()), String(), NoticeKind::Error);
    } catch (const Exception& e) {
        // Caught here and not in threadFunction, so that the user who asked gets a notice and the
        // status text below is still reset.
        notice(failedText + e.describe(), String(), NoticeKind::Error);
    }
    m_window.setNormalStatusText(String(u"Ready."));
}

void ProgramUpdater::notice(const String& text, const String& key, NoticeKind kind)
{
    MainWindow* window = &m_window;
    // The task runs after this method has returned, so it holds copies of the texts and the
    // window's address, and nothing of the updater itself.
    window->postToGuiThread([window, text, key, kind] {
        window->showTrayBalloonOnce(text, String(updatesNoticeTitle), key, static_cast<int>(kind));
    });
}

void ProgramUpdater::reloadAfterInstall()
{
    // The lock covers only the posting, not the reloads themselves; the list stays filled for
    // later installs.
    std::lock_guard<std::mutex> guard(m_reloadsMutex);
    for (const auto& reload : m_reloads) m_window.postToGuiThread(reload);
}

} // namespace Korvel
