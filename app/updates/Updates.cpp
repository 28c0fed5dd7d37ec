/*
 * Compares the versions the update service offers with those in use, downloads newer data files
 * and installs them. The constructor reads the installed versions; getConfigUpdates then compares
 * them with the service's list and lets download fetch and check each newer file into memory. Only
 * installConfigUpdates writes to disk, so it has work to do only after getConfigUpdates(false) on
 * the same object. A refused or unwritable file adds a line to m_rejections, while a list that
 * cannot be fetched or read ends the call with an exception. For the program itself only the
 * version is compared; nothing is downloaded.
 */
#include "app/updates/Updates.h"

#include "app/updates/DataFileSignature.h"
#include "app/updates/XMLComponent.h"
#include "app/updates/XMLSkippingElement.h"
#include "app/updates/XMLVersionsAvailable.h"
#include "app/updates/XMLXslStylesheet.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/PercentEncoding.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "internet/http/HTTPClient.h"
#include "internet/locators/XMLCodeSearchLocators.h"
#include "internet/locators/XMLCurrentPriceLocators.h"
#include "internet/locators/XMLHistoricalPricesLocators.h"

#include <algorithm>
#include <filesystem>

namespace Korvel {

namespace {

namespace fs = std::filesystem;

const char16_t* const listProblem = u"Updates::getBinaryUpdates - Problem getting updates: ";
const char16_t* const listFailed = u"Updates::getBinaryUpdates failed: ";

// The country file's content belongs to the country options; only its root's
// version matters here.
XMLElement* countryOptionsRoot()
{
    return new XMLSkippingElement(countryOptionsTag);
}

bool exists(const String& path)
{
    // With an error code the check answers false where it would otherwise throw, for instance on a
    // folder that may not be searched.
    std::error_code error;
    return fs::exists(path.toUTF8(), error);
}

bool isWholeNumber(const String& text)
{
    // Nine digits give at most 999999999, which fits a 32-bit long, so converting the text cannot
    // overflow.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
}

String rejection(const String& fileName, const String& reason)
{
    return String(u"Updates::download - ") + fileName + u" rejected: " + reason;
}

} // namespace

const std::vector<Updates::DataFile>& Updates::dataFiles()
{
    // The addresses of these entries identify the files in m_localVersions and m_received, so the
    // list must stay one static object that is never changed.
    static const std::vector<DataFile> files{
        {currentPriceLocatorsFileName, false, XMLCurrentPriceLocators::create, u"version"},
        {codeSearchLocatorsFileName, false, XMLCodeSearchLocators::create, u"version"},
        {historicalPricesLocatorsFileName, false, XMLHistoricalPricesLocators::create, u"version"},
        {countryConfigFileName, false, countryOptionsRoot, u"version"},
        {reportStylesheetName, true, XMLXslStylesheet::create, u"id"},
    };
    return files;
}

const Updates::DataFile* Updates::findDataFile(const String& name)
{
    for (const DataFile& file : dataFiles())
        if (file.name == name) return &file;
    return nullptr;
}

String Updates::installedPath(const DataFile& file)
{
    Platform* platform = Platform::Instance();
    const String folder =
        file.inReportFolder ? platform->reportDirectory(productName) : platform->configDirectory(productName);
    return folder + file.name;
}

Updates::Updates(const UpdateService& service) : m_service(service), client(HTTPClient::create())
{
    client->goOnline();
    // Every known file gets an entry here, which is why the later at() lookups by a file of this
    // list cannot fail.
    for (const DataFile& file : dataFiles()) m_localVersions[&file] = readLocalVersion(file);
}

Updates::~Updates() = default;

unsigned Updates::readLocalVersion(const DataFile& file) const
{
    const String path = installedPath(file);
    // A file that is not installed counts as version 0, so any offered version from 1 up is newer.
    if (!exists(path)) return 0;
    std::unique_ptr<XMLElement> root(file.root());
    root->decodeFile(path);
    if (!root->hasAttribute(file.versionAttribute))
        throw XMLException(String(u"Updates::Updates - no ") + file.versionAttribute + u" in " + path);
    const long version = root->attribute(file.versionAttribute).toLong();
    // A negative number would turn into a huge unsigned one and hide every update, so it counts as
    // 0.
    return version < 0 ? 0u : unsigned(version);
}

unsigned Updates::localVersion(const String& dataFileName) const
{
    const DataFile* file = findDataFile(dataFileName);
    return file ? m_localVersions.at(file) : 0u;
}

unsigned Updates::versionNumber(unsigned major, unsigned minor, unsigned patch)
{
    // Two decimal places each for minor and patch: 2.3.4 becomes 20304. The order holds only while
    // both stay below 100, as 1.100.0 and 2.0.0 both give 20000.
    return major * 10000u + minor * 100u + patch;
}

URL Updates::updateURL(const String& fileName) const
{
    // The name is encoded so that characters with a meaning in a query cannot end the value or add
    // another one.
    return URL(m_service.address + u"filename=" + String(encodeQueryValue(fileName.toUTF8())));
}

std::vector<unsigned char> Updates::fetch(const String& fileName)
{
    std::vector<unsigned char> bytes;
    client->getPage(updateURL(fileName), bytes);
    return bytes;
}

void Updates::fetchList(const String& listName, XMLVersionsAvailable& list)
{
    // Declared outside the try block because the last handler quotes what was received.
    std::vector<unsigned char> bytes;
    try {
        bytes = fetch(listName);
        list.decodeBytes(bytes.data(), bytes.size());
    } catch (const HTTPException& e) {
        throw Exception(listProblem + e.describe());
    } catch (const XMLException&) {
        // A reply that is not the expected XML may be a message in plain text, so the reply itself
        // becomes the error text.
        throw Exception(listFailed + String(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
}

bool Updates::getBinaryUpdates(bool checkOnly)
{
    XMLVersionsAvailable list;
    fetchList(binaryUpdatesFileName, list);
    return getUpdateForBinFile(list, programFileName, checkOnly);
}

bool Updates::getUpdateForBinFile(const XMLVersionsAvailable& list, const String& baseName, bool)
{
    // The libraries and any installer are the system's packages, not files of Korvel's own.
    if (baseName != programFileName)
        throw Exception(String(u"Updates::getUpdateForBinFile - failed to find local file for update: ") + baseName);
    const unsigned local = versionNumber(m_service.programMajor, m_service.programMinor, m_service.programBuild);
    for (unsigned i = 0; i < list.componentCount(); ++i) {
        const XMLComponent& component = *list.component(i);
        // Only the start of the name is compared, so a listed name may go on after baseName, with
        // an ending for example.
        if (component.fileName().compare(0, baseName.size(), baseName) != 0) continue;
        // The first matching component decides, even if a later one has a higher version. An equal
        // version is not newer.
        return local < versionNumber(component.major(), component.minor(), component.patch());
    }
    return false;
}

bool Updates::getConfigUpdates(bool checkOnly)
{
    XMLVersionsAvailable list;
    fetchList(configUpdatesFileName, list);
    bool newer = false;
    for (unsigned i = 0; i < list.componentCount(); ++i) {
        const XMLComponent& component = *list.component(i);
        const DataFile* file = findDataFile(component.fileName());
        // Names not in dataFiles() are passed over before at() is reached. A data file's version
        // is the major number alone: with 7 installed, an offered 7 is skipped and 8 is taken.
        if (!file || m_localVersions.at(file) >= component.major()) continue;
        newer = true;
        // A refused download still counts as newer in the result; whether a file was really
        // installed shows only in what installConfigUpdates returns.
        if (!checkOnly) download(*file, component.major());
    }
    return newer;
}

// Every refusal is the file's own: the other files offered are still downloaded.
void Updates::download(const DataFile& file, unsigned version)
{
    std::vector<unsigned char> content, signature;
    try {
        content = fetch(file.name);
        signature = fetch(file.name + u".sig");
    } catch (const HTTPException& e) {
        m_rejections.push_back(String(u"Updates::download - ") + file.name + u" not received: " + e.describe());
        return;
    }
    // verify would refuse such a key as well; the separate test gives the user the real reason
    // instead of blaming the signature.
    if (m_service.publicKey.size() != DataFileSignature::publicKeyBytes) {
        m_rejections.push_back(rejection(file.name, u"this build has no key to verify it"));
        return;
    }
    // The version from the list is part of the signed message, so an older file with its own
    // signature fails when it is offered under a higher number.
    if (!DataFileSignature::verify(m_service.publicKey, DataFileSignature::signedMessage(file.name, version, content),
                                   signature)) {
        m_rejections.push_back(rejection(file.name, String(u"its signature is not the maker's for version ") +
                                                        String::fromLong(long(version))));
        return;
    }
    // Parsed only after the signature has been accepted, with the same root type that reads the
    // installed copy, so a file that this type cannot decode never replaces a working one.
    std::unique_ptr<XMLElement> root(file.root());
    try {
        root->decodeBytes(content.data(), content.size());
    } catch (const XMLException& e) {
        m_rejections.push_back(rejection(file.name, e.describe()));
        return;
    }
    const String stored = root->attribute(file.versionAttribute);
    // The installed copy's version is later read from this attribute. If it said 6 in a file
    // offered as 7, the next check would find 7 newer again and repeat the download without end.
    if (!isWholeNumber(stored) || stored.toLong() != long(version)) {
        m_rejections.push_back(rejection(file.name, String(u"it holds version \"") + stored + u"\" instead of " +
                                                        String::fromLong(long(version))));
        return;
    }
    // A file offered twice is installed as offered last.
    m_received.erase(std::remove_if(m_received.begin(), m_received.end(),
                                    [&file](const Received& received) { return received.file == &file; }),
                     m_received.end());
    // The content is kept in memory only; the installed file is untouched until
    // installConfigUpdates.
    m_received.push_back(Received{&file, version, std::move(content)});
}

std::vector<String> Updates::installConfigUpdates()
{
    std::vector<String> installed;
    // Files are installed in the order of dataFiles(), not in the order they were offered.
    for (const DataFile& file : dataFiles()) {
        auto received = std::find_if(m_received.begin(), m_received.end(),
                                     [&file](const Received& entry) { return entry.file == &file; });
        if (received == m_received.end()) continue;
        const std::vector<unsigned char>& bytes = received->bytes;
        try {
            SafeFileWriter::write(installedPath(file), std::string(bytes.begin(), bytes.end()));
        } catch (const Exception& e) {
            m_rejections.push_back(String(u"Updates::installConfigUpdates - ") + file.name +
                                   u" not installed: " + e.describe());
            // The recorded version stays the old one, so a later check offers the file again; the
            // other files are still installed.
            continue;
        }
        // Keeps this object from finding the same version newer once more.
        m_localVersions[&file] = received->version;
        installed.push_back(file.name);
    }
    // Files that could not be written are dropped too and must be downloaded again before another
    // attempt.
    m_received.clear();
    return installed;
}

String Updates::updateFolder()
{
    return Platform::Instance()->userHomeDirectory(productName) + u"/Updates/";
}

bool Updates::updatesPending()
{
    std::error_code error;
    // A missing or unreadable folder sets the error and ends the loop at once, which counts as
    // nothing pending.
    for (fs::directory_iterator entry(updateFolder().toUTF8(), error), end; !error && entry != end;
         entry.increment(error)) {
        // One regular file directly in the folder is enough; subfolders are neither counted nor
        // searched.
        if (entry->is_regular_file(error)) return true;
    }
    return false;
}

} // namespace Korvel
