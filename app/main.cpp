#include "app/KorvelWindow.h"
#include "app/entry/CloseBoxWatch.h"
#include "app/entry/EndRequests.h"
#include "app/entry/KorvelApplication.h"
#include "app/entry/LostDisplay.h"
#include "app/entry/SingleInstance.h"
#include "app/updates/UpdateInstaller.h"
#include "app/updates/Updates.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/ShippedConfiguration.h"
#include "foundation/xml/XercesLibrary.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/XMLShareValue.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"

#include <fx.h>

#include <clocale>
#include <iostream>
#include <memory>

namespace {

using namespace Korvel;

// A box the program shows before it has a window; also written to the
// standard error, for a start from a terminal or a session log.
void showEntryError(FX::FXApp& application, const String& caption, const String& text)
{
    std::cerr << productName.toUTF8() << ": " << text.toUTF8() << std::endl;
    application.create();
    FX::FXMessageBox::error(&application, FX::MBOX_OK, caption.toUTF8().c_str(), "%s", text.toUTF8().c_str());
}

// True when this start goes on; false when the installer takes over.
bool goesAheadWithUpdatesPending(FX::FXApp& application)
{
    if (!Updates::updatesPending()) return true;
    if (UpdateInstaller::overrideMarkerExists()) {
        UpdateInstaller::deleteOverrideMarker();
        return true;
    }
    if (!UpdateInstaller::start()) {
        showEntryError(application, String(u"Updating Korvel"),
                       String(u"Updates found in update directory, but unable to start updater process.\n"
                              u"Please restart."));
        UpdateInstaller::createOverrideMarker();
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // A request to end (the desktop session ending, kill, Ctrl+C) is served
    // from here on: until the toolkit has its display and the requests have
    // their target, nothing is loaded, and the program ends at once with 0.
    EndRequests::hold();
    // The user's locale gives the short date and currency formats. Numbers
    // keep the decimal point everywhere: the program writes them so, in files
    // and in its entry fields, and the toolkit reads the fields back through
    // the C library, which would otherwise take "2.5" as 2 under a
    // decimal-comma locale.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    Platform::Instance();
    InitXerces();
    int result = 0;
    {
        KorvelApplication application(productName.toUTF8().c_str(), makerName.toUTF8().c_str());
        application.init(argc, argv);
        // A request to end runs the shutdown on the GUI thread without asking
        // anyone; before the window is there, it closes a box about the start.
        // Made before the window starts its threads, which inherit what it blocks.
        auto endRequests = std::make_unique<EndRequests>(&application, MainWindow::ID_SHUTDOWN);
        LostDisplay::install();
        const SingleInstance instance(SingleInstance::standardLockPath(productName));
        if (!instance.acquired()) {
            showEntryError(application, productName, String(u"An instance of Korvel is already running."));
            return 0;
        }
        if (!goesAheadWithUpdatesPending(application)) return 1;
        // A missing shipped file is reported by whatever needs it later; the start goes on.
        try {
            ShippedConfiguration::installMissingFiles();
        } catch (const Exception& e) {
            std::cerr << e.describe().toUTF8() << std::endl;
        }
        KorvelWindow* window = new KorvelWindow(&application);
        endRequests->setTarget(window);
        LostDisplay::saveWith([window] { window->saveWithoutDisplay(); });
        {
            // The start-up fetches prices on this thread: its close box must
            // reach a request under way.
            const CloseBoxWatch closeBox(application, *window, *endRequests);
            application.create();
            result = application.run();
        }
        // The shutdown is done and saved what the window held; the window
        // goes with the application, and a display lost meanwhile still ends
        // the program as a request does.
        LostDisplay::saveWith(nullptr);
        endRequests.reset();
    }
    LostDisplay::uninstall();
    // The window's shutdown ended the price service; this only makes sure. The
    // pools and the XML library go once no element is left: the records the
    // shutdown left to the process's end keep their pools.
    try {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::shutdown();
    } catch (const Exception& e) {
        std::cerr << e.describe().toUTF8() << std::endl;
    }
    XMLShareValue::freePool();
    XMLShareVal::freePool();
    XMLDayCap::freePool();
    TerminateXerces();
    return result;
}
