#pragma once

#include "foundation/String.h"

namespace Korvel {

// The separate program that installs what waits in the update folder:
// "UpdateInstaller" in this program's own folder, never one found through the
// working folder or the search path. It is started directly, with an argument
// vector (no shell): the update folder and this program, to be started again
// when the installer is done.
//
// A start that goes ahead while updates wait leaves the override marker
// "override.start.korvel" in the user's product folder: the next start sees
// it, deletes it and runs normally, so that an installer that cannot run never
// keeps the user from working.
class UpdateInstaller
{
public:
    static String programPath();
    // False when the installer could not be started (missing, not executable).
    static bool start();

    static String overrideMarkerPath();
    static bool overrideMarkerExists();
    // Made empty; a failure is not reported (the next start tries the installer again).
    static void createOverrideMarker();
    static void deleteOverrideMarker();
};

} // namespace Korvel
