#pragma once

#include "foundation/String.h"

#include <string>
#include <vector>

namespace Korvel {

// The configuration files the program ships (the three locator files and the
// country file, and the report style sheet) live in its data directory;
// whenever one is missing from the user's Config folder (the report style
// sheet: from the Report folder) it is copied there. A file the user already has, edited or not, is never
// overwritten: the user's copy is the one the program reads. Only one that
// cannot be read at all is replaced, and then it is kept under another name.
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

    // The file names installed into the Report folder.
    static const std::vector<String>& reportFileNames();

    // Copies every shipped file missing from the user's Config and Report
    // folders and answers the names copied. Throws Exception when a file cannot
    // be written, or, after copying all the others, when no data folder holds
    // one of them.
    static std::vector<String> installMissingFiles();
    // The same for the Config folder's files, from the given data folders into the given folder.
    static std::vector<String> installMissingFiles(const std::vector<std::string>& dataDirectories,
                                                   const String& configFolder);
    // The same for the Report folder's files alone.
    static std::vector<String> installMissingReportFiles();
    static std::vector<String> installMissingReportFiles(const std::vector<std::string>& dataDirectories,
                                                         const String& reportFolder);

    // Puts the shipped copy of a damaged file of the folder in its place. The
    // damaged file is kept beside it under a name of its own ("NAME.damaged",
    // or "NAME.damaged.2" and on when that is taken), which is answered.
    // Throws Exception, the file as it was, when no data folder holds a copy
    // or the copy cannot be written.
    static String replaceWithShippedCopy(const String& folder, const String& name);
    static String replaceWithShippedCopy(const std::vector<std::string>& dataDirectories, const String& folder,
                                         const String& name);

private:
    static std::vector<String> installMissing(const std::vector<std::string>& dataDirectories,
                                              const std::vector<String>& names, const String& folder);
    static void installInto(const std::vector<std::string>& dataDirectories, const std::vector<String>& names,
                            const String& folder, std::vector<String>& installed, String& notFound);
    static void reportNotFound(const String& notFound);
};

} // namespace Korvel
