#pragma once

#include "app/updates/UpdateService.h"
#include "foundation/String.h"
#include "foundation/xml/XMLElement.h"
#include "internet/http/URL.h"

#include <map>
#include <memory>
#include <vector>

namespace Korvel {

class HTTPClient;
class XMLVersionsAvailable;

// The update client: compares what the update service offers with what is
// installed, for one check or one download, and is dropped afterwards.
//
// The program is updated by the system's package manager: a newer program
// version is only announced, never downloaded. The five data files (the three
// locator files and "CountryConfig.xml" in Config, "Korvel Report.xsl" in
// Report) are Korvel's own to update. A download of one fetches the file and
// its signature (DataFileSignature) and keeps it, in memory, only when the
// maker's key verifies it for that name and that offered version and when it
// reads as the XML document it must be, holding that version; only then does
// installConfigUpdates write it into its folder, atomically. A file refused on
// the way is dropped and reported in rejections(); nothing unverified is ever
// written anywhere.
//
// Versions: a program's major.minor.patch compares as one number
// (versionNumber); a data file's version is the whole number stored in it
// (the root's "version", the stylesheet's "id"), compared with the offered
// Major alone. A data file that is missing counts as version 0.
class Updates
{
public:
    // Goes online and reads the installed data files' versions; a file that
    // cannot be read or holds no version throws an XMLException. Writes nothing.
    explicit Updates(const UpdateService& service = UpdateService::standard());
    ~Updates();
    Updates(const Updates&) = delete;
    Updates& operator=(const Updates&) = delete;

    // True when the service offers a newer program. checkOnly changes nothing:
    // programs are announced only.
    bool getBinaryUpdates(bool checkOnly);
    // The first component whose name begins with baseName (same letter case)
    // decides; only the program itself (programFileName) has a local version.
    bool getUpdateForBinFile(const XMLVersionsAvailable& list, const String& baseName, bool checkOnly);
    // True when a newer data file is offered; unless checkOnly, each newer one
    // is downloaded and verified, ready for installConfigUpdates.
    bool getConfigUpdates(bool checkOnly);
    // Writes every data file received and verified into its folder, in the
    // order of the data-file table; answers the names installed. A file that
    // cannot be written is reported in rejections() and the old one stays.
    std::vector<String> installConfigUpdates();
    // One text per data file refused or not installed, in the order met.
    const std::vector<String>& rejections() const { return m_rejections; }

    // The request for one file of the service: its address and the file name
    // as the percent-encoded value of the parameter "filename".
    URL updateURL(const String& fileName) const;
    // The installed version of a data file; 0 for any other name.
    unsigned localVersion(const String& dataFileName) const;

    // major x 10000 + minor x 100 + patch, in unsigned arithmetic.
    static unsigned versionNumber(unsigned major, unsigned minor, unsigned patch);
    // The per-user "Updates" folder, with a trailing separator; not created here.
    static String updateFolder();
    // The update folder holds at least one file (for an installer to take at the next start).
    static bool updatesPending();

private:
    struct DataFile
    {
        const String& name;
        bool inReportFolder;
        ElementFactory root;
        const char16_t* versionAttribute;
    };
    static const std::vector<DataFile>& dataFiles();
    static const DataFile* findDataFile(const String& name);
    static String installedPath(const DataFile& file);

    unsigned readLocalVersion(const DataFile& file) const;
    void fetchList(const String& listName, XMLVersionsAvailable& list);
    void download(const DataFile& file, unsigned version);
    std::vector<unsigned char> fetch(const String& fileName);

    UpdateService m_service;
    std::unique_ptr<HTTPClient> client;
    // The installed version of every entry of the data-file table.
    std::map<const DataFile*, unsigned> m_localVersions;

    // A data file verified and waiting to be installed.
    struct Received
    {
        const DataFile* file;
        unsigned version;
        std::vector<unsigned char> bytes;
    };
    std::vector<Received> m_received;
    std::vector<String> m_rejections;
};

} // namespace Korvel
