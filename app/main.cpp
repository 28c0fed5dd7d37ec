#include "app/KorvelWindow.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/ShippedConfiguration.h"
#include "foundation/xml/XercesLibrary.h"

#include <fx.h>

#include <clocale>
#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    using namespace Korvel;
    // The user's locale gives the short date and currency formats; numbers in
    // files never depend on it.
    std::setlocale(LC_ALL, "");
    Platform::Instance();
    InitXerces();
    int result = 0;
    {
        FX::FXApp application(productName.toUTF8().c_str(), makerName.toUTF8().c_str());
        application.init(argc, argv);
        // A request to end (logging out, kill) ends the event loop cleanly.
        application.addSignal(SIGTERM, &application, FX::FXApp::ID_QUIT);
        application.addSignal(SIGINT, &application, FX::FXApp::ID_QUIT);
        // A missing shipped file is reported by whatever needs it later; the start goes on.
        try {
            ShippedConfiguration::installMissingFiles();
        } catch (const Exception& e) {
            std::cerr << e.describe().toUTF8() << std::endl;
        }
        new KorvelWindow(&application);
        application.create();
        result = application.run();
    }
    TerminateXerces();
    return result;
}
