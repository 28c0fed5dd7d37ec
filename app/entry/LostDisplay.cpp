#include "app/entry/LostDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <X11/Xlib.h>

namespace Korvel {

namespace {

std::function<void()> savingFromMemory;
XIOErrorHandler previousHandler = nullptr;

} // namespace

// A display that goes away may close the connection while the program is
// writing a request to it. Left to its default, the broken pipe would end the
// process there, before Xlib could report the loss and the records be saved;
// ignored, the write fails and Xlib calls onLost. Programs Korvel starts get
// the default back (SpawnAttributes).
void LostDisplay::install()
{
    std::signal(SIGPIPE, SIG_IGN);
    XIOErrorHandler previous = XSetIOErrorHandler(&LostDisplay::onLost);
    if (previous != &LostDisplay::onLost) previousHandler = previous;
}

void LostDisplay::saveWith(std::function<void()> saveFromMemory)
{
    savingFromMemory = std::move(saveFromMemory);
}

void LostDisplay::uninstall()
{
    XSetIOErrorHandler(previousHandler);
    savingFromMemory = nullptr;
}

// A failure of the save itself, even a second loss from inside it, ends the
// program all the same: the exit is all that is left to do.
int LostDisplay::onLost(_XDisplay*)
{
    static bool saving = false;
    if (!saving && savingFromMemory) {
        saving = true;
        std::cerr << "Korvel: the display has gone; saving and ending." << std::endl;
        try {
            savingFromMemory();
        } catch (...) {
            std::cerr << "Korvel: the save after the display went failed." << std::endl;
        }
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace Korvel
