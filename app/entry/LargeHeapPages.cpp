/*
 * When the restart works, useForThisRun runs twice: the first pass stores the user's setting,
 * changes GLIBC_TUNABLES and replaces the process; the second finds the stored value and restores
 * it. Finding it also prevents another restart.
 */
#include "app/entry/LargeHeapPages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace Korvel {

const char* const LargeHeapPages::carriedTunables = "KORVEL_USERS_GLIBC_TUNABLES";

namespace {

const char* const tunablesVariable = "GLIBC_TUNABLES";
const char* const heapPagesTunable = "glibc.malloc.hugetlb";
const char* const thpModeFile = "/sys/kernel/mm/transparent_hugepage/enabled";

// The carried value: "-" when the user had no GLIBC_TUNABLES, else "=" and theirs.
std::string carried(const char* usersTunables)
{
    // An empty setting becomes "=", which keeps it apart from an unset one.
    return usersTunables ? std::string("=") + usersTunables : std::string("-");
}

void putBack(const char* carriedValue)
{
    // The carried variable is removed last, because carriedValue may point into it.
    if (carriedValue[0] == '=') ::setenv(tunablesVariable, carriedValue + 1, 1);
    else ::unsetenv(tunablesVariable);
    ::unsetenv(LargeHeapPages::carriedTunables);
}

std::string fileText(const char* path)
{
    // An unreadable file gives empty text, which kernelOffers refuses.
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

bool LargeHeapPages::kernelOffers(const std::string& modeSetting)
{
    // Brackets mark the active mode: "always madvise [never]" gives false.
    return modeSetting.find("[always]") != std::string::npos || modeSetting.find("[madvise]") != std::string::npos;
}

std::optional<std::string> LargeHeapPages::tunablesWithLargePages(const char* usersTunables)
{
    const std::string tunable = std::string(heapPagesTunable) + "=1";
    if (!usersTunables || !*usersTunables) return tunable;
    if (std::strstr(usersTunables, heapPagesTunable)) return std::nullopt;
    // Colons separate tunables: "a=1" becomes "a=1:glibc.malloc.hugetlb=1".
    return std::string(usersTunables) + ":" + tunable;
}

void LargeHeapPages::useForThisRun(char** argv)
{
    if (const char* carriedValue = std::getenv(carriedTunables)) {
        putBack(carriedValue);
        return;
    }
    if (!kernelOffers(fileText(thpModeFile))) return;
    const char* usersTunables = std::getenv(tunablesVariable);
    const std::optional<std::string> tunables = tunablesWithLargePages(usersTunables);
    if (!tunables) return;
    // Copied before setenv replaces the variable that usersTunables points into.
    const std::string carriedValue = carried(usersTunables);
    ::setenv(carriedTunables, carriedValue.c_str(), 1);
    ::setenv(tunablesVariable, tunables->c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // Reached only if execv failed, since success does not return.
    putBack(carriedValue.c_str());
}

} // namespace Korvel
