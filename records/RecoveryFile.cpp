#include "records/RecoveryFile.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileName.h"
#include "foundation/SafeFileWriter.h"
#include "records/elements/XMLPortfolios.h"

#include <algorithm>
#include <filesystem>

namespace Korvel {

namespace {

const char16_t* const recoveryStem = u"Portfolios";
const char* const recoveryExtension = ".xml";

} // namespace

String RecoveryFile::write(XMLPortfolios& root, const String& productName)
{
    const String path =
        datedFreePath(Platform::Instance()->recoveryDirectory(productName), recoveryStem, String(recoveryExtension));
    SafeFileWriter::write(path, [&root](std::ostream& out) { root.encode(recordsDtdName, out); });
    return path;
}

// The names carry the date and time they were made, so their order is the
// order of the names.
std::vector<String> RecoveryFile::waiting(const String& productName)
{
    std::vector<std::string> names;
    try {
        std::error_code error;
        const std::filesystem::path folder(Platform::Instance()->recoveryDirectory(productName).toUTF8());
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::filesystem::path& file = entry.path();
            const bool hidden = file.filename().string()[0] == '.';
            if (entry.is_regular_file(error) && file.extension() == recoveryExtension && !hidden)
                names.push_back(file.string());
        }
    } catch (const Exception&) {
        // A folder that cannot be made holds nothing to tell of.
    }
    std::sort(names.begin(), names.end());
    return std::vector<String>(names.begin(), names.end());
}

String RecoveryFile::notice(const std::vector<String>& files)
{
    String text(u"When Korvel ended before, it could not save your portfolio records in your data folder, "
                u"and nobody was there to ask.\nIt wrote them to:\n\n");
    for (const String& file : files) text += file + u"\n";
    return text + u"\nTo bring them back, choose File > Import..., open the file and let it replace the "
                  u"portfolios of the same names.\nThen delete the file, or move it elsewhere: until then "
                  u"Korvel tells of it at each start.";
}

} // namespace Korvel
