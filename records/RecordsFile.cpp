#include "records/RecordsFile.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileName.h"
#include "foundation/SafeFileWriter.h"
#include "records/elements/XMLPortfolios.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <sys/stat.h>

namespace Korvel {

namespace {

const char16_t* const backupExtension = u".bak";
const char16_t* const keptExtension = u".xml";

std::string folderWithSlash(const std::string& path)
{
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace

// What each state of the path gets. The records are written in every row
// the disk allows; what is kept aside is kept before they are.
const RecordsFile::Rule& RecordsFile::ruleFor(PathState state)
{
    static const Rule rules[] = {
        // state, kept aside, under the stem, told, written
        {PathState::AsKnown, Keep::Nothing, nullptr, false, true},
        {PathState::Missing, Keep::Nothing, nullptr, false, true},
        {PathState::OtherBytes, Keep::Copy, u"Portfolios changed elsewhere", true, true},
        {PathState::Unreadable, Keep::Move, u"Portfolios unreadable", true, true},
        {PathState::DamagedAsLoaded, Keep::Copy, u"Portfolios not loaded", true, true},
        // A pipe, socket or device is only a name: the rename puts the records in its place.
        {PathState::NotAFile, Keep::Nothing, nullptr, true, true},
        // No file can be renamed over a folder, and a folder is never the program's to move.
        {PathState::Folder, Keep::Nothing, nullptr, true, false},
        // What the link leads to is no file to replace, and the link is the user's own.
        {PathState::LinkToNotAFile, Keep::Nothing, nullptr, true, false},
    };
    for (const Rule& rule : rules)
        if (rule.state == state) return rule;
    throw Exception(String(u"RecordsFile - no rule for a state of the records path"));
}

RecordsFile::RecordsFile(const String& path) : m_path(path)
{
    m_known.identity = identityOf(endOfLinks(path.toUTF8()));
}

String RecordsFile::standardPath(const String& productName)
{
    return Platform::Instance()->dataDirectory(productName) + portfoliosFileName;
}

std::optional<unsigned> RecordsFile::permissionBitsOf(const String& path)
{
    struct stat status;
    if (::stat(path.toUTF8().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return unsigned(status.st_mode & 0777);
}

std::optional<unsigned> RecordsFile::recordsPermissionBits(const String& productName)
{
    try {
        return permissionBitsOf(standardPath(productName));
    } catch (const Exception&) {
        // No home folder to find the Data folder in.
        return std::nullopt;
    }
}

String RecordsFile::backupPath() const
{
    return m_path + backupExtension;
}

bool RecordsFile::exists() const
{
    return readPath().state != PathState::Missing;
}

bool RecordsFile::backupExists() const
{
    return identityOf(endOfLinks(backupPath().toUTF8())).exists;
}

void RecordsFile::load(XMLPortfolios& root)
{
    m_good = false;
    m_recordsWhole = true;
    m_backupSettled = false;
    m_known = Known();
    // Until the read succeeds, the file on disk is one the records lack.
    m_damaged = true;
    // Taken before the read: a change made while it reads shows at the save.
    const Reading reading = readPath();
    m_known.identity = reading.now.identity;
    SafeFileWriter::removeAbandonedTemporaries(m_path);
    if (reading.target != m_path.toUTF8()) SafeFileWriter::removeAbandonedTemporaries(String(reading.target));
    SafeFileWriter::removeAbandonedTemporaries(backupPath());
    if (!ruleFor(reading.state).written || reading.state == PathState::NotAFile)
        throw Exception(String(u"RecordsFile::load - ") + m_path + u" is " + reading.whatWasThere +
                        u", not a file");
    const std::string bytes = bytesOf(reading.target);
    m_known.haveDigest = true;
    m_known.digest = digestOf(bytes);
    root.decodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    m_damaged = false;
    m_good = true;
    m_holdsPortfolios = root.portfolioCount() > 0;
}

RecordsFile::Saved RecordsFile::save(XMLPortfolios& root)
{
    const Reading reading = readPath();
    const Rule& rule = ruleFor(reading.state);
    if (!rule.written)
        throw Exception(String(u"RecordsFile::save - ") + m_path + u" is " + reading.whatWasThere +
                        u", not a file, so your records cannot be written in its place. Move it elsewhere and "
                        u"save again.");
    std::ostringstream out;
    root.encode(recordsDtdName, out);
    const std::string bytes = out.str();

    Saved saved;
    saved.state = reading.state;
    saved.told = rule.told;
    saved.whatWasThere = reading.whatWasThere;
    const std::optional<unsigned> mode = modeInPlaceOf(rule, reading);
    saved.keptAside = keepAside(rule, reading);
    // Tried again at the next save when the records' own write fails: the
    // file on disk is then still the one the run found.
    if (!m_backupSettled && mayBecomeBackup(reading.target)) saved.backupFailure = tryBackUp(reading.target);
    SafeFileWriter::write(String(reading.target), bytes, mode);
    m_backupSettled = true;
    m_known.identity = identityOf(reading.target);
    m_known.haveDigest = true;
    m_known.digest = digestOf(bytes);
    m_good = m_recordsWhole;
    m_holdsPortfolios = root.portfolioCount() > 0;
    // Kept aside, or gone before the write: from now on the file is the program's own.
    m_damaged = false;
    return saved;
}

// Kept beside the file the records go to, so a link into a synced folder
// keeps it there too.
String RecordsFile::keepAside(const Rule& rule, const Reading& reading)
{
    if (rule.keep == Keep::Nothing) return String();
    const String kept = datedFreePath(String(folderWithSlash(reading.target)), rule.keptStem, keptExtension);
    if (rule.keep == Keep::Copy) {
        SafeFileWriter::write(kept, bytesOf(reading.target), permissionBitsOf(String(reading.target)));
        m_known = reading.now;
    } else {
        if (::rename(reading.target.c_str(), kept.toUTF8().c_str()) != 0)
            throw Exception(String(u"RecordsFile::save - cannot move ") + String(reading.target) + u" aside to " +
                            kept + u" : " + String(std::strerror(errno)));
        m_known = Known();
    }
    // Not the file the run found: it never becomes the backup.
    m_good = false;
    m_backupSettled = true;
    m_damaged = false;
    return kept;
}

// A file moved aside leaves its bits to the records made in its place, with
// the user's own reading and writing, which it lacked: the records are never
// more open than the file the user had. Any other file is replaced with its
// own bits, and none there gives what the umask leaves.
std::optional<unsigned> RecordsFile::modeInPlaceOf(const Rule& rule, const Reading& reading)
{
    if (rule.keep != Keep::Move) return std::nullopt;
    const std::optional<unsigned> bits = permissionBitsOf(String(reading.target));
    return bits ? std::optional<unsigned>(*bits | 0600) : std::nullopt;
}

void RecordsFile::markNotWhole()
{
    m_recordsWhole = false;
    m_good = false;
}

void RecordsFile::markDamaged()
{
    markNotWhole();
    m_damaged = true;
}

bool RecordsFile::mayBecomeBackup(const std::string& target) const
{
    return m_good && identityOf(target).exists && (m_holdsPortfolios || !backupExists());
}

// The backup is a second copy: a disk that refuses it (a folder or a
// read-only mount in its place) must not cost the user the records.
String RecordsFile::tryBackUp(const std::string& target)
{
    try {
        // Made anew with the records' bits, whatever the old backup had.
        SafeFileWriter::write(backupPath(), bytesOf(target), permissionBitsOf(String(target)));
        return String();
    } catch (const Exception& e) {
        return e.message;
    }
}

} // namespace Korvel
