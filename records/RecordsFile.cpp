#include "records/RecordsFile.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/xml/XMLElement.h"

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

bool RecordsFile::exists() const
{
    struct stat file;
    return ::stat(m_path.toUTF8().c_str(), &file) == 0 && S_ISREG(file.st_mode);
}

void RecordsFile::load(XMLElement& root)
{
    m_good = false;
    SafeFileWriter::removeAbandonedTemporaries(m_path);
    SafeFileWriter::removeAbandonedTemporaries(backupPath());
    root.decodeFile(m_path);
    m_good = true;
}

void RecordsFile::save(XMLElement& root)
{
    if (m_good && exists()) backUp();
    SafeFileWriter::write(m_path, [&root](std::ostream& out) { root.encode(recordsDtdName, out); });
    m_good = true;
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
