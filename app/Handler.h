#pragma once

#include "app/MainWindow.h"
#include "foundation/Exception.h"

#include <string>

namespace Korvel {

// "<Class>::<handler> failed."
inline String failureText(const char* className, const char* handlerName)
{
    return String(std::string(className) + "::" + handlerName + " failed.");
}

// The one shape of every message handler: hold the main mutex for the whole
// run, run the body, show an Exception under "<Class>::<handler> failed."
// with the handler's owner as the box's owner, and report the message handled
// however the body ended. Other thrown types pass on untouched.
//
//     long KorvelWindow::onBuy(FXObject*, FXSelector, void*)
//     {
//         return runHandler("KorvelWindow", "onBuy", this, [&] { ... });
//     }
template <typename Body>
long runHandler(const char* className, const char* handlerName, FX::FXWindow* owner, Body&& body)
{
    MainMutex::Lock lock(MainWindow::mutex());
    try {
        body();
    } catch (const Exception& e) {
        MainWindow::showException(failureText(className, handlerName), e, owner);
    }
    return 1;
}

} // namespace Korvel
