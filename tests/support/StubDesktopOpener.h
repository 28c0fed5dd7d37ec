#pragma once

#include "support/ScopedVariable.h"
#include "support/TestEnvironment.h"

#include <string>

namespace Korvel::Test {

// A stand-in xdg-open first on PATH for the life of the object. Each run writes
// the number of its arguments ("count"), its first argument ("argument") and
// its blocked signals as /proc shows them ("blocked", which bash keeps as it
// got them where dash clears them) into its own folder, and exits with the status kept there (0 unless exitWith).
class StubDesktopOpener
{
public:
    StubDesktopOpener();

    // What the last run wrote; "" when it has not run.
    std::string recorded(const char* name) const;
    void exitWith(int status);
    const TemporaryFolder& folder() const { return m_folder; }

private:
    TemporaryFolder m_folder;
    ScopedVariable m_path;
};

} // namespace Korvel::Test
