#include "records/RecordsFile.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "records/elements/XMLPortfolios.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace Korvel {

namespace {

const char16_t* const backupExtension = u".bak";

} // namespace

RecordsFile::RecordsFile(const String& path) : m_path(path) {}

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

} // namespace

bool RecordsFile::exists() const
{
    return isRegularFile(m_path);
}

bool RecordsFile::backupExists() const
{
    return isRegularFile(backupPath());
}

void RecordsFile::load(XMLPortfolios& root)
{
    m_good = false;
    m_recordsWhole = true;
    SafeFileWriter::removeAbandonedTemporaries(m_path);
    SafeFileWriter::removeAbandonedTemporaries(backupPath());
    root.decodeFile(m_path);
    m_good = true;
    m_holdsPortfolios = root.portfolioCount() > 0;
}

void RecordsFile::save(XMLPortfolios& root)
{
    if (mayBecomeBackup()) backUp();
    SafeFileWriter::write(m_path, [&root](std::ostream& out) { root.encode(recordsDtdName, out); });
    m_good = m_recordsWhole;
    m_holdsPortfolios = root.portfolioCount() > 0;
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
    std::ifstream in(m_path.toUTF8(), std::ios::binary);
    std::ostringstream bytes;
    if (in.is_open()) bytes << in.rdbuf();
    if (!in.is_open() || in.bad())
        throw Exception(String(u"RecordsFile::save - cannot read ") + m_path + u" to back it up");
    SafeFileWriter::write(backupPath(), bytes.str());
}

} // namespace Korvel
