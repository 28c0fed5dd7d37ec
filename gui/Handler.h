#pragma once

#include "gui/MainWindow.h"
#include "foundation/Exception.h"

#include <string>
#include <utility>

namespace Korvel {

// "<Class>::<handler> failed."
inline String failureText(const char* className, const char* handlerName)
{
    return String(std::string(className) + "::" + handlerName + " failed.");
}

// The failure report of runHandler for a handler whose answer depends on its
// work and that takes no lock (one that only opens a menu): the body's answer,
// or 1 after an Exception was shown.
template <typename Body>
long answerHandler(const char* className, const char* handlerName, FX::FXWindow* owner, Body&& body)
{
    try {
        return body();
    } catch (const Exception& e) {
        MainWindow::showException(failureText(className, handlerName), e, owner);
        return 1;
    }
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
    return answerHandler(className, handlerName, owner, [&] {
        body();
        return 1L;
    });
}

// runHandler for a handler whose answer depends on its work: the body's
// answer, or 1 after an Exception was shown.
template <typename Body>
long runAnsweringHandler(const char* className, const char* handlerName, FX::FXWindow* owner, Body&& body)
{
    MainMutex::Lock lock(MainWindow::mutex());
    return answerHandler(className, handlerName, owner, std::forward<Body>(body));
}

} // namespace Korvel
