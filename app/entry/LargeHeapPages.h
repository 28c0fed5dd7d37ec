#pragma once

#include <optional>
#include <string>

namespace Korvel {

// A long history's records make a heap of some hundred megabytes at start-up,
// and on many machines (virtual ones above all) the first touch of each 4 KB
// page costs more than reading the records into it. The C library can ask the
// kernel for 2 MB pages for its heap, but only through its tunables, which it
// reads when a program starts. So the program starts itself again, once, with
// "glibc.malloc.hugetlb=1" added to GLIBC_TUNABLES, when the kernel offers
// such pages and the user has not chosen for the heap already (a
// GLIBC_TUNABLES that names glibc.malloc.hugetlb, 0 included, is the user's
// choice). The started program puts the environment back as the user had it,
// so the programs it starts in turn never see the change.
class LargeHeapPages
{
public:
    // First thing in main: starts the program again with large heap pages
    // when that is worth it, or, in the started program, puts the
    // environment back. Returns when this run goes on; a start again that
    // fails lets this run go on as it is.
    static void useForThisRun(char** argv);

    // Whether the kernel's transparent huge page mode, as its settings file
    // reads ("always [madvise] never"), lets a program's heap have them.
    static bool kernelOffers(const std::string& modeSetting);
    // The tunables to start with: the user's, and large heap pages; none when
    // the user's tunables already choose for them.
    static std::optional<std::string> tunablesWithLargePages(const char* usersTunables);

    // Names the variable that carries the user's own GLIBC_TUNABLES over the
    // start again.
    static const char* const carriedTunables;
};

} // namespace Korvel
