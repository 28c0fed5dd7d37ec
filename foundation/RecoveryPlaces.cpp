#include "foundation/RecoveryPlaces.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/FileDescriptor.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileName.h"
#include "foundation/SafeFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvel {

namespace {

// The letters mkdtemp puts in place of its six X.
constexpr size_t randomLetters = 6;

const char* const systemTemporary = "/tmp";

std::string& systemTemporaryFolder()
{
    static std::string folder = systemTemporary;
    return folder;
}

// A folder held open, and the path it is known by, with a trailing separator.
struct OpenFolder
{
    FileDescriptor descriptor;
    std::string path;
};

// What a folder must not allow others: in the state folder, writing into
// it; in the temporary folder, where every user makes names, even entering.
struct Rule
{
    mode_t othersBits;
    const char* refusal;
};
const Rule nobodyElseWrites{022, "others may write into "};
const Rule nobodyElseEnters{077, "others may enter "};

enum class Making
{
    AtNeed,
    Never,
};

[[noreturn]] void refusePlace(const std::string& why)
{
    throw Exception(String(why));
}

std::string failed(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

std::string withoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// $TMPDIR when it is an absolute path, then the system's.
std::vector<std::string> temporaryBases()
{
    std::vector<std::string> bases;
    const char* given = std::getenv("TMPDIR");
    if (given && given[0] == '/') bases.push_back(withoutTrailingSeparators(given));
    const std::string system = withoutTrailingSeparators(systemTemporaryFolder());
    if (bases.empty() || bases.front() != system) bases.push_back(system);
    return bases;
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

// Whether a user other than this one has the group as its primary group, and
// so is a member though no group entry lists it. A list that cannot be read
// to its end counts as such a user.
bool isAnotherUsersPrimaryGroup(gid_t group)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    bool another = false;
    ::setpwent();
    for (;;) {
        const int failure = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found);
        if (failure == ENOENT) break;
        if (failure != 0 || !found || (found->pw_gid == group && found->pw_uid != ::getuid())) {
            another = true;
            break;
        }
    }
    ::endpwent();
    return another;
}

// A group of the user's alone, as systems that give each user one make it:
// the user's primary group, named as the user is, with no other member,
// listed or by its own primary group. Its bits let no one else in, and the
// umask those systems set (002) leaves its write bit on every folder the user
// makes.
bool isUsersOwnGroup(gid_t group)
{
    if (group != ::getgid()) return false;
    std::vector<char> userBuffer(16384), groupBuffer(16384);
    struct passwd user;
    struct passwd* userFound = nullptr;
    struct group entry;
    struct group* groupFound = nullptr;
    if (::getpwuid_r(::getuid(), &user, userBuffer.data(), userBuffer.size(), &userFound) != 0 || !userFound ||
        ::getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &groupFound) != 0 || !groupFound ||
        std::strcmp(entry.gr_name, user.pw_name) != 0)
        return false;
    for (char** member = entry.gr_mem; *member; ++member)
        if (std::strcmp(*member, user.pw_name) != 0) return false;
    return !isAnotherUsersPrimaryGroup(group);
}

// Why the folder held open is not one to put the user's files in: not a
// folder, another user's, or open to others beyond the rule; empty when it
// is one.
std::string whyNotOwn(const OpenFolder& folder, const Rule& rule)
{
    const std::string path = withoutTrailingSeparators(folder.path);
    struct stat status;
    if (::fstat(folder.descriptor.get(), &status) != 0) return failed("cannot look at " + path, errno);
    if (!S_ISDIR(status.st_mode)) return path + " is not a folder";
    if (status.st_uid != ::getuid()) return path + " is another user's";
    mode_t openToOthers = status.st_mode & rule.othersBits;
    if ((openToOthers & S_IRWXG) && isUsersOwnGroup(status.st_gid)) openToOthers &= ~mode_t(S_IRWXG);
    if (openToOthers) return rule.refusal + path;
    return std::string();
}

void checkOwn(const OpenFolder& folder, const Rule& rule)
{
    const std::string why = whyNotOwn(folder, rule);
    if (!why.empty()) refusePlace(why);
}

std::vector<std::string> namesIn(const OpenFolder& folder)
{
    std::vector<std::string> names;
    // Read through a descriptor of its own, which closedir takes.
    const int listed = ::openat(folder.descriptor.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0) ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) names.emplace_back(entry->d_name);
    ::closedir(entries);
    return names;
}

// A folder the path names, through its links: one the user or the system
// named (the state home, the temporary folder).
OpenFolder openNamed(const std::string& path)
{
    OpenFolder folder{FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC)),
                      path + "/"};
    if (!folder.descriptor.isOpen()) refusePlace(failed("cannot open " + path, errno));
    return folder;
}

// The folder of that name in one held open, never through a link; made with
// mode 0700 first where missing and asked for.
OpenFolder openBelow(const OpenFolder& parent, const std::string& name, Making making)
{
    const std::string path = parent.path + name;
    const bool made = making == Making::AtNeed && ::mkdirat(parent.descriptor.get(), name.c_str(), 0700) == 0;
    if (making == Making::AtNeed && !made && errno != EEXIST) refusePlace(failed("cannot make " + path, errno));
    OpenFolder folder{FileDescriptor(::openat(parent.descriptor.get(), name.c_str(),
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)),
                      path + "/"};
    if (!folder.descriptor.isOpen()) {
        const int error = errno;
        struct stat status;
        const bool link = ::fstatat(parent.descriptor.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(status.st_mode);
        refusePlace(link ? path + " is a link, which is never followed" : failed("cannot open " + path, error));
    }
    // The umask may have taken the user's own bits.
    if (made) ::fchmod(folder.descriptor.get(), 0700);
    return folder;
}

// The state home, made where missing as mkdir -p would, each new folder the
// user's alone, with the reason of the first that cannot be made.
void makeMissing(const std::string& folder)
{
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        struct stat status;
        if (::stat(part.c_str(), &status) != 0 && errno == ENOENT && ::mkdir(part.c_str(), 0700) != 0 &&
            errno != EEXIST)
            refusePlace(failed("cannot make " + part, errno));
        if (end == std::string::npos) return;
    }
}

OpenFolder openStateFolder(const String& productName, Making making)
{
    const std::string home = withoutTrailingSeparators(Platform::Instance()->userStateDirectory().toUTF8());
    if (making == Making::AtNeed) makeMissing(home);
    OpenFolder folder = openNamed(home);
    checkOwn(folder, nobodyElseWrites);
    for (const String& name : {makerName, productName, String(u"Recovery")}) {
        folder = openBelow(folder, name.toUTF8(), making);
        checkOwn(folder, nobodyElseWrites);
    }
    return folder;
}

// The user's own private folders of the temporary folder, the fixed name
// first, then the others by name.
std::vector<OpenFolder> ownFoldersIn(const OpenFolder& temporary, const String& productName)
{
    const std::string fixed = fixedName(productName);
    std::vector<std::string> names = namesIn(temporary);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&fixed](const std::string& name) { return !isOwnName(name, fixed); }),
                names.end());
    std::sort(names.begin(), names.end(), [&fixed](const std::string& a, const std::string& b) {
        return std::make_pair(a != fixed, a) < std::make_pair(b != fixed, b);
    });
    std::vector<OpenFolder> folders;
    for (const std::string& name : names) {
        try {
            OpenFolder folder = openBelow(temporary, name, Making::Never);
            if (whyNotOwn(folder, nobodyElseEnters).empty()) folders.push_back(std::move(folder));
        } catch (const Exception&) {
            // Another user's, or a link: never the user's place.
        }
    }
    return folders;
}

// Made under a name nobody could have taken first, already private.
OpenFolder makeFolderIn(const OpenFolder& temporary, const String& productName)
{
    std::string path = temporary.path + fixedName(productName) + " " + std::string(randomLetters, 'X');
    if (!::mkdtemp(path.data())) refusePlace(failed("cannot make a folder there", errno));
    OpenFolder folder = openBelow(temporary, path.substr(temporary.path.size()), Making::Never);
    checkOwn(folder, nobodyElseEnters);
    // The umask may have taken the user's own bits.
    ::fchmod(folder.descriptor.get(), 0700);
    return folder;
}

using WriteInto = std::function<String(const OpenFolder&)>;

String refusal(const String& place, const Exception& why)
{
    return u"\n" + place + u" : " + why.message;
}

// Into a private folder of the user's own in the temporary folder, else one
// made there; nothing where none takes the file, each refusal added.
std::optional<String> writeIntoTemporary(const std::string& base, const String& productName,
                                         const WriteInto& writeInto, String& refusals)
{
    OpenFolder temporary, made;
    try {
        temporary = openNamed(base);
        for (const OpenFolder& own : ownFoldersIn(temporary, productName)) {
            try {
                return writeInto(own);
            } catch (const Exception& e) {
                refusals += refusal(String(own.path), e);
            }
        }
        made = makeFolderIn(temporary, productName);
        return writeInto(made);
    } catch (const Exception& e) {
        // A folder made for nothing would only be one more to look into.
        if (made.descriptor.isOpen()) {
            const std::string name = withoutTrailingSeparators(made.path).substr(temporary.path.size());
            ::unlinkat(temporary.descriptor.get(), name.c_str(), AT_REMOVEDIR);
        }
        refusals += refusal(String(made.path.empty() ? base + "/" : made.path), e);
    }
    return std::nullopt;
}

// The places that would take a file; a start looks into none else.
std::vector<OpenFolder> placesToLookInto(const String& productName)
{
    std::vector<OpenFolder> places;
    try {
        places.push_back(openStateFolder(productName, Making::Never));
    } catch (const Exception&) {
        // None there, or one that would be given no file.
    }
    for (const std::string& base : temporaryBases()) {
        try {
            for (OpenFolder& own : ownFoldersIn(openNamed(base), productName)) places.push_back(std::move(own));
        } catch (const Exception&) {
            // No temporary folder there.
        }
    }
    return places;
}

bool isWaitingName(const std::string& name, const std::string& extension)
{
    return name[0] != '.' && name.size() > extension.size() &&
           name.compare(name.size() - extension.size(), std::string::npos, extension) == 0;
}

} // namespace

void RecoveryPlaces::useSystemTemporaryFolder(const String& folder)
{
    systemTemporaryFolder() = folder.empty() ? systemTemporary : folder.toUTF8();
}

String RecoveryPlaces::stateFolder(const String& productName)
{
    return Platform::Instance()->userStateDirectory() + u"/" + makerName + u"/" + productName + u"/Recovery/";
}

String RecoveryPlaces::write(const String& productName, const String& stem, const String& extension, unsigned mode,
                             const Writer& writer)
{
    const WriteInto writeInto = [&](const OpenFolder& folder) {
        const String path = String(folder.path) + datedFreeName(folder.descriptor.get(), stem, extension);
        SafeFileWriter file(folder.descriptor, path, mode);
        writer(file.stream());
        file.commit();
        return path;
    };
    String refusals;
    String state(u"the state folder");
    try {
        state = stateFolder(productName);
        return writeInto(openStateFolder(productName, Making::AtNeed));
    } catch (const Exception& e) {
        refusals += refusal(state, e);
    }
    for (const std::string& base : temporaryBases())
        if (const std::optional<String> written = writeIntoTemporary(base, productName, writeInto, refusals))
            return *written;
    throw Exception(String(u"RecoveryPlaces::write - no place took the file; tried:") + refusals);
}

std::vector<RecoveryPlaces::Waiting> RecoveryPlaces::waiting(const String& productName, const String& extension)
{
    const std::string ending = extension.toUTF8();
    std::vector<Waiting> files;
    // A temporary folder named twice ($TMPDIR a link to /tmp) is looked into once.
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const OpenFolder& place : placesToLookInto(productName)) {
        struct stat status;
        if (::fstat(place.descriptor.get(), &status) != 0 || !seen.insert({status.st_dev, status.st_ino}).second)
            continue;
        for (const std::string& name : namesIn(place))
            if (isWaitingName(name, ending) &&
                ::fstatat(place.descriptor.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(status.st_mode))
                files.push_back({String(place.path + name), status.st_mtim.tv_sec, status.st_mtim.tv_nsec});
    }
    return files;
}

} // namespace Korvel
