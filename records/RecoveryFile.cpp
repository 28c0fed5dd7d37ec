#include "records/RecoveryFile.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileName.h"
#include "foundation/SafeFileWriter.h"
#include "records/elements/XMLPortfolios.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace Korvel {

namespace {

const char16_t* const recoveryStem = u"Portfolios";
const char* const recoveryExtension = ".xml";
// Enough names to find the files by; the rest are counted.
constexpr size_t filesNamed = 10;

// When the file was made, to the nanosecond: names made within one second
// differ only by " (2)", " (10)", which sort out of their order.
struct MadeAt
{
    long long seconds = 0, nanoseconds = 0;
    String path;
    bool operator<(const MadeAt& other) const
    {
        return std::make_tuple(seconds, nanoseconds, path.size(), path) <
               std::make_tuple(other.seconds, other.nanoseconds, other.path.size(), other.path);
    }
};

String folderOf(const String& path)
{
    return path.substr(0, path.rfind(u'/') + 1);
}

} // namespace

String RecoveryFile::write(XMLPortfolios& root, const String& productName)
{
    try {
        return writeInto(Platform::Instance()->recoveryDirectory(productName), root);
    } catch (const Exception& stateFolderFailure) {
        try {
            const String folder = temporaryFolder(productName);
            makePrivateFolder(folder);
            return writeInto(folder, root);
        } catch (const Exception& temporaryFailure) {
            throw Exception(stateFolderFailure.message + u"; " + temporaryFailure.message);
        }
    }
}

String RecoveryFile::writeInto(const String& folder, XMLPortfolios& root)
{
    const String path = datedFreePath(folder, recoveryStem, String(recoveryExtension));
    SafeFileWriter::write(path, [&root](std::ostream& out) { root.encode(recordsDtdName, out); });
    return path;
}

// Named for the user, since other users share the temporary folder.
String RecoveryFile::temporaryFolder(const String& productName)
{
    const char* given = std::getenv("TMPDIR");
    const std::string base = given && given[0] == '/' ? given : "/tmp";
    return String(base + "/" + productName.toUTF8() + " recovery " + std::to_string(::getuid()) + "/");
}

// Another user may have made a folder of that name first: it is never used.
void RecoveryFile::makePrivateFolder(const String& folder)
{
    const std::string path = folder.toUTF8();
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw Exception(String("RecoveryFile - cannot create folder: " + path + " : " + std::strerror(errno)));
    if (!isPrivateFolder(folder))
        throw Exception(String("RecoveryFile - not a folder of this user's alone: " + path));
}

bool RecoveryFile::isPrivateFolder(const String& folder)
{
    struct stat status;
    const std::string path = folder.toUTF8();
    return ::lstat(path.substr(0, path.size() - 1).c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

std::vector<String> RecoveryFile::waiting(const String& productName)
{
    std::vector<String> files;
    try {
        addWaiting(Platform::Instance()->recoveryDirectory(productName), files);
    } catch (const Exception&) {
        // A folder that cannot be made holds nothing to tell of.
    }
    const String temporary = temporaryFolder(productName);
    if (isPrivateFolder(temporary)) addWaiting(temporary, files);
    std::vector<MadeAt> made;
    for (const String& file : files) {
        struct stat status;
        MadeAt at;
        at.path = file;
        if (::stat(file.toUTF8().c_str(), &status) == 0) {
            at.seconds = status.st_mtim.tv_sec;
            at.nanoseconds = status.st_mtim.tv_nsec;
        }
        made.push_back(at);
    }
    std::sort(made.begin(), made.end());
    files.clear();
    for (const MadeAt& at : made) files.push_back(at.path);
    return files;
}

void RecoveryFile::addWaiting(const String& folder, std::vector<String>& files)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toUTF8(), error)) {
        const std::filesystem::path& file = entry.path();
        const bool hidden = file.filename().string()[0] == '.';
        if (entry.is_regular_file(error) && file.extension() == recoveryExtension && !hidden)
            files.push_back(String(file.string()));
    }
}

String RecoveryFile::notice(const std::vector<String>& files)
{
    String text(u"When Korvel ended before, it could not save your portfolio records in your data folder, "
                u"and nobody was there to ask.\nIt wrote them to:\n\n");
    for (size_t i = 0; i < files.size() && i < filesNamed; ++i) text += files[i] + u"\n";
    // The rest, counted in each folder, in the order their folders first come.
    std::vector<std::pair<String, long>> more;
    for (size_t i = filesNamed; i < files.size(); ++i) {
        const String folder = folderOf(files[i]);
        auto counted = std::find_if(more.begin(), more.end(), [&](const auto& f) { return f.first == folder; });
        if (counted == more.end()) more.emplace_back(folder, 1);
        else ++counted->second;
    }
    for (const auto& [folder, count] : more) text += String(u"and ") + String::fromLong(count) + u" more in " + folder + u"\n";
    return text + u"\nTo bring them back, choose File > Import..., open the file and let it replace the "
                  u"portfolios of the same names.\nThen delete the file, or move it elsewhere: until then "
                  u"Korvel tells of it at each start.";
}

} // namespace Korvel
