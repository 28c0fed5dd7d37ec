#include "foundation/RecoveryPlaces.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileName.h"
#include "foundation/SafeFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvel {

namespace {

// The letters mkdtemp puts in place of its six X.
constexpr size_t randomLetters = 6;

// $TMPDIR when it is an absolute path, else the system's.
std::string temporaryBase()
{
    const char* given = std::getenv("TMPDIR");
    std::string base = given && given[0] == '/' ? given : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

// "<product> recovery <user id>": the name earlier versions gave the one
// folder, and the start of every name made since.
std::string fixedName(const String& productName)
{
    return productName.toUTF8() + " recovery " + std::to_string(::getuid());
}

bool isOwnName(const std::string& name, const std::string& fixed)
{
    if (name == fixed) return true;
    if (name.size() != fixed.size() + 1 + randomLetters || name.compare(0, fixed.size(), fixed) != 0 ||
        name[fixed.size()] != ' ')
        return false;
    return std::all_of(name.begin() + long(fixed.size() + 1), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A folder itself, not a link, of this user's, that nobody else may enter,
// read or write.
bool isPrivateFolder(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
           (status.st_mode & 077) == 0;
}

String refusal(const String& place, const Exception& why)
{
    return place + u" : " + why.message;
}

} // namespace

String RecoveryPlaces::stateFolder(const String& productName)
{
    return Platform::Instance()->userStateDirectory() + u"/" + makerName + u"/" + productName + u"/Recovery/";
}

void RecoveryPlaces::makeFolder(const String& folder)
{
    const std::filesystem::path path(folder.toUTF8());
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!std::filesystem::is_directory(path, error))
        throw Exception(String(u"cannot make the folder: ") + String(error.message()));
}

std::vector<String> RecoveryPlaces::folders(const String& productName)
{
    std::vector<String> found;
    try {
        const String state = stateFolder(productName);
        std::error_code error;
        if (std::filesystem::is_directory(state.toUTF8(), error)) found.push_back(state);
    } catch (const Exception&) {
        // No home folder to find it in: there is none to look into.
    }
    for (const String& folder : temporaryFolders(productName)) found.push_back(folder);
    return found;
}

// The user's own private folders of the temporary folder, the fixed name
// first, then the others by name.
std::vector<String> RecoveryPlaces::temporaryFolders(const String& productName)
{
    const std::string base = temporaryBase();
    const std::string fixed = fixedName(productName);
    std::vector<std::string> names;
    if (DIR* entries = ::opendir(base.c_str())) {
        while (const dirent* entry = ::readdir(entries))
            if (isOwnName(entry->d_name, fixed) && isPrivateFolder(base + "/" + entry->d_name))
                names.push_back(entry->d_name);
        ::closedir(entries);
    }
    std::sort(names.begin(), names.end(), [&fixed](const std::string& a, const std::string& b) {
        return std::make_pair(a != fixed, a) < std::make_pair(b != fixed, b);
    });
    std::vector<String> folders;
    for (const std::string& name : names) folders.push_back(String(base + "/" + name + "/"));
    return folders;
}

// Made under a name nobody could have taken first, already private.
String RecoveryPlaces::makeTemporaryFolder(const String& productName)
{
    std::string path = temporaryBase() + "/" + fixedName(productName) + " " + std::string(randomLetters, 'X');
    if (!::mkdtemp(path.data()))
        throw Exception(String(u"cannot make a folder there: ") + String(std::strerror(errno)));
    // The umask may have taken the user's own bits.
    ::chmod(path.c_str(), 0700);
    return String(path + "/");
}

String RecoveryPlaces::write(const String& productName, const String& stem, const String& extension, unsigned mode,
                             const Writer& writer)
{
    String refusals;
    String state(u"the state folder");
    try {
        state = stateFolder(productName);
        makeFolder(state);
        return writeInto(state, stem, extension, mode, writer);
    } catch (const Exception& e) {
        refusals += u"\n" + refusal(state, e);
    }
    for (const String& folder : temporaryFolders(productName)) {
        try {
            return writeInto(folder, stem, extension, mode, writer);
        } catch (const Exception& e) {
            refusals += u"\n" + refusal(folder, e);
        }
    }
    String made;
    try {
        made = makeTemporaryFolder(productName);
        return writeInto(made, stem, extension, mode, writer);
    } catch (const Exception& e) {
        // A folder made for nothing would only be one more to look into.
        if (!made.empty()) ::rmdir(made.toUTF8().c_str());
        refusals += u"\n" + refusal(made.empty() ? String(temporaryBase() + "/") : made, e);
    }
    throw Exception(String(u"RecoveryPlaces::write - no place took the file; tried:") + refusals);
}

String RecoveryPlaces::writeInto(const String& folder, const String& stem, const String& extension, unsigned mode,
                                 const Writer& writer)
{
    const String path = datedFreePath(folder, stem, extension);
    SafeFileWriter::write(path, writer, mode);
    return path;
}

} // namespace Korvel
