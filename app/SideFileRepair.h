#pragma once

#include "foundation/String.h"

#include <vector>

namespace Korvel {

// The side files the program ships into the user's Config folder (the three
// locator files and the country options) are read before the records at
// every start, and one that cannot be read would stop the country options or
// the price service, and the start-up with them. A file that is there but
// cannot be read as its kind (cut, no XML, another root, or a locator file
// without an entry of its active domain) is set aside under a name of its own
// and replaced by the shipped copy, so the records load and prices are
// fetched with the shipped locators. A missing file is not this class's: the
// program's start installs it.
class SideFileRepair
{
public:
    struct Repair
    {
        String path;
        String fault;   // why it could not be read
        String keptAs;  // the damaged copy's new name; empty when it could not be replaced
        String failure; // why it could not be replaced
    };

    // Checks each side file of the folder and replaces those that cannot be read.
    static std::vector<Repair> repairDamaged(const String& configFolder);
    // What the user is told: each file's path, why it could not be read, and
    // where the damaged copy is kept. Empty when nothing was damaged.
    static String report(const std::vector<Repair>& repairs);

private:
    // Reads the file as its reader will; throws what that throws.
    static void read(const String& path, const String& name);
    static String describe(const Repair& repair);
};

} // namespace Korvel
