/*
 * Copies configuration and report files that ship with the program into the user's folders, and
 * swaps a damaged one for its shipped copy. Both jobs search an ordered list of data folders, take
 * the first that holds the file, read it whole and hand the bytes to SafeFileWriter. Installing
 * skips any name already taken in the target folder, so it can be repeated without touching files
 * the user has changed. Names with no shipped copy are gathered while the rest are installed and
 * end in one Exception; a failed read or write stops the run at once.
 */
#include "foundation/ShippedConfiguration.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/RunningProgram.h"
#include "foundation/SafeFileWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Korvel {

namespace {

namespace fs = std::filesystem;

// The error_code overload makes a folder that cannot be examined count as absent instead of
// throwing.
bool isFolderPath(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isPathPresent(const fs::path& path)
{
    std::error_code error;
    // exists follows links and is false for one whose target is gone; the second test makes such a
    // link count as taken, so it is neither installed over nor replaced by a rename.
    return fs::exists(path, error) || fs::is_symlink(path, error);
}

fs::path programFolder()
{
    return runningProgramPath().parent_path();
}

std::string readWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in.is_open()) bytes << in.rdbuf();
    // An empty file passes: inserting no characters sets the fail bit on bytes, not on in, and the
    // result is an empty string.
    if (!in.is_open() || in.bad())
        throw Exception(String(u"ShippedConfiguration::installMissingFiles - cannot read ") + String(path.string()));
    return bytes.str();
}

// The first data folder that holds the file; empty when none does.
fs::path shippedFile(const std::vector<std::string>& dataDirectories, const std::string& name)
{
    for (const std::string& folder : dataDirectories) {
        const fs::path candidate = fs::path(folder) / name;
        std::error_code error;
        // A folder that cannot be examined is passed over like one without the file, and the
        // search goes on to the next.
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return fs::path();
}

// A name beside the file that nothing holds yet, so that no earlier damaged
// copy is overwritten.
fs::path freeNameForDamagedCopy(const fs::path& file)
{
    const std::string base = file.string() + ".damaged";
    for (int number = 1; number < 1000; ++number) {
        // The first copy has no number and the next starts at 2: with "x.damaged" taken, the
        // candidate is "x.damaged.2", and the last one tried is "x.damaged.999".
        const fs::path candidate = number == 1 ? fs::path(base) : fs::path(base + "." + std::to_string(number));
        if (!isPathPresent(candidate)) return candidate;
    }
    throw Exception(String(u"ShippedConfiguration::replaceWithShippedCopy - no free name beside ") +
                    String(file.string()));
}

void renameFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        throw Exception(String(u"ShippedConfiguration::replaceWithShippedCopy - cannot rename ") +
                        String(from.string()) + u": " + String(error.message()));
}

} // namespace

std::vector<std::string> ShippedConfiguration::dataDirectories()
{
    std::vector<fs::path> candidates;
    const fs::path folder = programFolder();
    // With an empty folder these two paths would be relative and be looked up in the working
    // directory. For a program in /opt/k/bin they are /opt/k/share/korvel and /opt/k/bin/data, in
    // that order of preference.
    if (!folder.empty()) {
        candidates.push_back(folder.parent_path() / "share" / "korvel");
        candidates.push_back(folder / "data");
    }
    // Comes last, so the folder fixed at build time serves only for files the folders near the
    // program lack.
    candidates.push_back(fs::path(KORVEL_SOURCE_DATA_DIR));
    std::vector<std::string> found;
    for (const fs::path& candidate : candidates)
        if (isFolderPath(candidate)) found.push_back(candidate.lexically_normal().string());
    return found;
}

const std::vector<String>& ShippedConfiguration::configFileNames()
{
    static const std::vector<String> names{currentPriceLocatorsFileName, codeSearchLocatorsFileName,
                                           historicalPricesLocatorsFileName, countryConfigFileName};
    return names;
}

const std::vector<String>& ShippedConfiguration::reportFileNames()
{
    static const std::vector<String> names{reportStylesheetName};
    return names;
}

std::vector<String> ShippedConfiguration::installMissingFiles()
{
    const std::vector<std::string> folders = dataDirectories();
    Platform* platform = Platform::Instance();
    std::vector<String> installed;
    String notFound;
    // Both calls add to the same two lists, so a configuration file without a shipped copy does
    // not keep the report files from being installed. When reportNotFound then throws, the files
    // already written stay, and a later call skips them.
    installInto(folders, configFileNames(), platform->configDirectory(productName), installed, notFound);
    installInto(folders, reportFileNames(), platform->reportDirectory(productName), installed, notFound);
    reportNotFound(notFound);
    return installed;
}

std::vector<String> ShippedConfiguration::installMissingFiles(const std::vector<std::string>& dataDirectories,
                                                              const String& configFolder)
{
    return installMissing(dataDirectories, configFileNames(), configFolder);
}

std::vector<String> ShippedConfiguration::installMissingReportFiles()
{
    return installMissingReportFiles(dataDirectories(), Platform::Instance()->reportDirectory(productName));
}

std::vector<String> ShippedConfiguration::installMissingReportFiles(const std::vector<std::string>& dataDirectories,
                                                                    const String& reportFolder)
{
    return installMissing(dataDirectories, reportFileNames(), reportFolder);
}

std::vector<String> ShippedConfiguration::installMissing(const std::vector<std::string>& dataDirectories,
                                                         const std::vector<String>& names, const String& folder)
{
    std::vector<String> installed;
    String notFound;
    installInto(dataDirectories, names, folder, installed, notFound);
    reportNotFound(notFound);
    return installed;
}

void ShippedConfiguration::installInto(const std::vector<std::string>& dataDirectories,
                                       const std::vector<String>& names, const String& folder,
                                       std::vector<String>& installed, String& notFound)
{
    for (const String& name : names) {
        const fs::path target = fs::path(folder.toUTF8()) / name.toUTF8();
        if (isPathPresent(target)) continue;
        const fs::path source = shippedFile(dataDirectories, name.toUTF8());
        if (source.empty()) {
            // Builds one comma-separated text: "a" and then "b" give "a, b".
            notFound += notFound.empty() ? name : String(u", ") + name;
            continue;
        }
        // No mode is passed, so the new file gets the permissions the umask leaves, not those of
        // the shipped file.
        SafeFileWriter::write(String(target.string()), readWholeFile(source));
        installed.push_back(name);
    }
}

String ShippedConfiguration::replaceWithShippedCopy(const String& folder, const String& name)
{
    return replaceWithShippedCopy(dataDirectories(), folder, name);
}

// The damaged file is renamed rather than copied, so that it is kept exactly,
// whatever it holds; should the shipped copy fail to be written, it goes back.
String ShippedConfiguration::replaceWithShippedCopy(const std::vector<std::string>& dataDirectories,
                                                    const String& folder, const String& name)
{
    const fs::path source = shippedFile(dataDirectories, name.toUTF8());
    if (source.empty())
        throw Exception(String(u"ShippedConfiguration::replaceWithShippedCopy - no shipped copy of ") + name);
    // Read before the rename, so a missing or unreadable shipped copy throws while the damaged
    // file is still in its place.
    const std::string shipped = readWholeFile(source);
    const fs::path target = fs::path(folder.toUTF8()) / name.toUTF8();
    const fs::path keptAs = freeNameForDamagedCopy(target);
    // Throws if there is no file at the target, and then nothing has been written.
    renameFile(target, keptAs);
    try {
        SafeFileWriter::write(String(target.string()), shipped);
    } catch (const Exception&) {
        renameFile(keptAs, target);
        throw;
    }
    // The caller gets the full path of the kept file, including any number added to it.
    return String(keptAs.string());
}

void ShippedConfiguration::reportNotFound(const String& notFound)
{
    if (!notFound.empty())
        throw Exception(String(u"ShippedConfiguration::installMissingFiles - no shipped copy of ") + notFound);
}

} // namespace Korvel
