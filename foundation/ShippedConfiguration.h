#pragma once

#include "foundation/String.h"

#include <string>
#include <vector>

namespace Korvel {

// The configuration files the program ships (the three locator files and the
// country file) live in its data directory; whenever one is missing from the
// user's Config folder it is copied there. A file the user already has, edited or not, is never
// overwritten: the user's copy is the one the program reads.
class ShippedConfiguration
{
public:
    // The folders that may hold the shipped files, in the order they are tried:
    // beside an installed program (<program folder>/../share/korvel, then
    // <program folder>/data), then the source tree's data folder, for a program
    // run from its build folder. Only folders that exist are listed.
    static std::vector<std::string> dataDirectories();

    // The file names installed into the Config folder.
    static const std::vector<String>& configFileNames();

    // Copies every shipped file missing from the user's Config folder and
    // answers the names copied. Throws Exception when a file cannot be written,
    // or, after copying all the others, when no data folder holds one of them.
    static std::vector<String> installMissingFiles();
    // The same from the given data folders into the given folder.
    static std::vector<String> installMissingFiles(const std::vector<std::string>& dataDirectories,
                                                   const String& configFolder);
};

} // namespace Korvel
