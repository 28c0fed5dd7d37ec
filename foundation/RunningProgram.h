#pragma once

#include <filesystem>

namespace Korvel {

// The file of the program now running, as the system names it; empty when
// the system does not say.
std::filesystem::path runningProgramPath();

} // namespace Korvel
