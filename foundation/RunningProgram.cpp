/*
 * Reads the /proc/self/exe link; a failure gives an empty path instead of an exception.
 */
#include "foundation/RunningProgram.h"

namespace Korvel {

std::filesystem::path runningProgramPath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

} // namespace Korvel
