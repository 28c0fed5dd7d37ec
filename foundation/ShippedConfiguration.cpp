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

bool isFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isPresent(const fs::path& path)
{
    std::error_code error;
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
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return fs::path();
}

} // namespace

std::vector<std::string> ShippedConfiguration::dataDirectories()
{
    std::vector<fs::path> candidates;
    const fs::path folder = programFolder();
    if (!folder.empty()) {
        candidates.push_back(folder.parent_path() / "share" / "korvel");
        candidates.push_back(folder / "data");
    }
    candidates.push_back(fs::path(KORVEL_SOURCE_DATA_DIR));
    std::vector<std::string> found;
    for (const fs::path& candidate : candidates)
        if (isFolder(candidate)) found.push_back(candidate.lexically_normal().string());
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
        if (isPresent(target)) continue;
        const fs::path source = shippedFile(dataDirectories, name.toUTF8());
        if (source.empty()) {
            notFound += notFound.empty() ? name : String(u", ") + name;
            continue;
        }
        SafeFileWriter::write(String(target.string()), readWholeFile(source));
        installed.push_back(name);
    }
}

void ShippedConfiguration::reportNotFound(const String& notFound)
{
    if (!notFound.empty())
        throw Exception(String(u"ShippedConfiguration::installMissingFiles - no shipped copy of ") + notFound);
}

} // namespace Korvel
