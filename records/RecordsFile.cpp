#include "records/RecordsFile.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileName.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/UserInteraction.h"
#include "records/elements/XMLPortfolios.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace Korvel {

namespace {

const char16_t* const backupExtension = u".bak";

} // namespace

RecordsFile::RecordsFile(const String& path) : m_path(path), m_known(diskState(path)) {}

String RecordsFile::standardPath(const String& productName)
{
    return Platform::Instance()->dataDirectory(productName) + portfoliosFileName;
}

String RecordsFile::backupPath() const
{
    return m_path + backupExtension;
}

namespace {

bool isRegularFile(const String& path)
{
    struct stat file;
    return ::stat(path.toUTF8().c_str(), &file) == 0 && S_ISREG(file.st_mode);
}

std::string bytesOf(const String& path, const char16_t* purpose)
{
    std::ifstream in(path.toUTF8(), std::ios::binary);
    std::ostringstream bytes;
    if (in.is_open()) bytes << in.rdbuf();
    if (!in.is_open() || in.bad())
        throw Exception(String(u"RecordsFile::save - cannot read ") + path + u" to " + purpose);
    return bytes.str();
}

} // namespace

bool RecordsFile::exists() const
{
    return isRegularFile(m_path);
}

bool RecordsFile::backupExists() const
{
    return isRegularFile(backupPath());
}

bool RecordsFile::DiskState::operator==(const DiskState& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

RecordsFile::DiskState RecordsFile::diskState(const String& path)
{
    DiskState state;
    struct stat file;
    if (::stat(path.toUTF8().c_str(), &file) != 0) return state;
    state.exists = true;
    state.device = file.st_dev;
    state.inode = file.st_ino;
    state.size = file.st_size;
    state.modifiedSeconds = file.st_mtim.tv_sec;
    state.modifiedNanoseconds = file.st_mtim.tv_nsec;
    return state;
}

void RecordsFile::load(XMLPortfolios& root)
{
    m_good = false;
    m_recordsWhole = true;
    m_backupSettled = false;
    // Taken before the read: a change made while it reads shows at the save.
    m_known = diskState(m_path);
    SafeFileWriter::removeAbandonedTemporaries(m_path);
    SafeFileWriter::removeAbandonedTemporaries(backupPath());
    root.decodeFile(m_path);
    m_good = true;
    m_holdsPortfolios = root.portfolioCount() > 0;
}

void RecordsFile::save(XMLPortfolios& root)
{
    keepFileChangedElsewhere();
    if (!m_backupSettled) {
        if (mayBecomeBackup()) backUp();
        m_backupSettled = true;
    }
    SafeFileWriter::write(m_path, [&root](std::ostream& out) { root.encode(recordsDtdName, out); });
    m_known = diskState(m_path);
    m_good = m_recordsWhole;
    m_holdsPortfolios = root.portfolioCount() > 0;
}

// The other file is copied, not moved: should the write that follows fail,
// the records file is still there, and the copy already kept.
void RecordsFile::keepFileChangedElsewhere()
{
    const DiskState now = diskState(m_path);
    if (!now.exists || now == m_known) return;
    const String kept =
        datedFreePath(m_path.substr(0, m_path.rfind(u'/') + 1), u"Portfolios changed elsewhere", u".xml");
    SafeFileWriter::write(kept, bytesOf(m_path, u"keep it"));
    m_known = now;
    // Not the file the run found: it never becomes the backup.
    m_good = false;
    m_backupSettled = true;
    tellOfKeptFile(kept);
}

void RecordsFile::tellOfKeptFile(const String& kept) const
{
    UserInteraction::current().warning(
        String(u"Your portfolio records file was changed by another program after Korvel read it:\n") + m_path +
        u"\n\nKorvel has kept that file as\n" + kept +
        u"\nand saves your own records in its place.\n"
        u"To use the records of the other file, choose File > Import... and open it.");
}

void RecordsFile::markNotWhole()
{
    m_recordsWhole = false;
    m_good = false;
}

bool RecordsFile::mayBecomeBackup() const
{
    return m_good && exists() && (m_holdsPortfolios || !backupExists());
}

void RecordsFile::backUp() const
{
    SafeFileWriter::write(backupPath(), bytesOf(m_path, u"back it up"));
}

} // namespace Korvel
