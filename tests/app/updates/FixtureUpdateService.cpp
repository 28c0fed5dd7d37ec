/*
 * Answers update requests from an in-memory table of files and signs the data files in it with a
 * key pair made for the fixture. The methods that fill the table run on the test's thread and the
 * request handler runs on the server's, so both reach m_files under m_mutex. service() hands the
 * client the address and public key that belong to this table and key. A test puts its lists and
 * signed files, runs the client and then reads back what it asked for. The free functions at the
 * end build data files that hold a chosen version.
 */
#include "FixtureUpdateService.h"

#include "app/updates/DataFileSignature.h"
#include "support/FixtureQuoteSite.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Korvel::Test {

namespace {

const char* const requestPath = "/Korvel/updates/update.php";

std::string fileNameOf(const FixtureRequest& request)
{
    return queryValue(request.query, "filename");
}

} // namespace

// The context is freed before the check, because the destructor does not run for an object whose
// constructor throws.
TestSigningKey::TestSigningKey()
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    const bool made = context && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &m_key) == 1;
    EVP_PKEY_CTX_free(context);
    if (!made) throw std::runtime_error("no Ed25519 key pair");
    // OpenSSL reads length as the room in the buffer, so the string must have its full size before
    // the call.
    size_t length = DataFileSignature::publicKeyBytes;
    m_publicKey.resize(length);
    EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char*>(m_publicKey.data()), &length);
}

TestSigningKey::~TestSigningKey()
{
    EVP_PKEY_free(m_key);
}

// Ed25519 takes the message whole and names no separate digest, hence the null digest type and the
// one-shot EVP_DigestSign.
std::string TestSigningKey::sign(const std::string& message) const
{
    std::string signature(DataFileSignature::signatureBytes, '\0');
    size_t length = signature.size();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool signed_ = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key) == 1 &&
                         EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                                        reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(context);
    if (!signed_) throw std::runtime_error("signing failed");
    return signature;
}

// Name, version and content all go into the signed message, so a signature made for version 3 does
// not verify for version 2 even over the same bytes.
std::string TestSigningKey::signDataFile(const String& name, unsigned version, const std::string& content) const
{
    return sign(
        DataFileSignature::signedMessage(name, version, std::vector<unsigned char>(content.begin(), content.end())));
}

FixtureUpdateService::FixtureUpdateService()
{
    server.handle(requestPath, [this](const FixtureRequest& request) {
        // Runs before the lock is taken, so a hook that waits does not block put() on the test's
        // thread. The hook itself is read without the lock: set it before the first request.
        if (beforeAnswer) beforeAnswer(fileNameOf(request));
        std::lock_guard<std::mutex> guard(m_mutex);
        FixtureResponse response;
        // Looked up after the hook returns, so a file put while the hook waits is already served.
        auto file = m_files.find(fileNameOf(request));
        if (file == m_files.end()) {
            response.status = 404;
            response.reason = "Not Found";
        } else {
            response.body = file->second;
            response.headers.push_back({"Content-Type", "application/octet-stream"});
        }
        return response;
    });
}

void FixtureUpdateService::put(const std::string& fileName, const std::string& body)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // A second put under the same name replaces the first; tests use this to change a list between
    // runs or a file after it was signed.
    m_files[fileName] = body;
}

void FixtureUpdateService::programList(const std::vector<OfferedVersion>& offered)
{
    put("binaryupdates.xml", versionList(offered));
}

void FixtureUpdateService::dataList(const std::vector<OfferedVersion>& offered)
{
    put("configupdates.xml", versionList(offered));
}

// signedVersion and signedName go into the signature only. The file is stored under name with its
// content unchanged, so a test can serve a file that says version 2 with a signature for version
// 3.
void FixtureUpdateService::signedFile(const std::string& name, const std::string& content, unsigned signedVersion,
                                      const std::string& signedName)
{
    put(name, content);
    put(name + ".sig", key.signDataFile(String(signedName), signedVersion, content));
}

UpdateService FixtureUpdateService::service() const
{
    UpdateService service;
    // Ends in "?" because the client appends "filename=..." directly.
    service.address = String(server.url(std::string(requestPath) + "?"));
    service.publicKey = key.publicKey();
    service.programMajor = 1;
    service.programMinor = 3;
    service.programBuild = 1;
    return service;
}

std::vector<std::string> FixtureUpdateService::requestedFiles() const
{
    std::vector<std::string> names;
    for (const FixtureRequest& request : server.requests()) names.push_back(fileNameOf(request));
    return names;
}

// An empty vector gives a list that offers nothing, which is not the same as a missing list and
// its 404. File names are inserted without XML escaping, so they must not contain characters such
// as an ampersand.
std::string FixtureUpdateService::versionList(const std::vector<OfferedVersion>& offered)
{
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VersionsAvailable>";
    for (const OfferedVersion& file : offered) {
        list += "<Component><String>" + file.fileName + "</String><Constant>" + std::to_string(file.major) +
                "</Constant><Constant>" + std::to_string(file.minor) + "</Constant><Constant>" +
                std::to_string(file.patch) + "</Constant></Component>";
    }
    return list + "</VersionsAvailable>\n";
}

std::string locatorFile(const std::string& rootTag, unsigned version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootTag + " active=\"quotes\" version=\"" +
           std::to_string(version) + "\"/>\n";
}

std::string countryFile(unsigned version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CountryOptions version=\"" + std::to_string(version) +
           "\"><CountryOption><Name>Australia</Name></CountryOption></CountryOptions>\n";
}

// The file's own version sits in the id attribute, since the version attribute of a stylesheet is
// that of XSLT.
std::string reportStylesheet(unsigned version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xsl:stylesheet version=\"1.0\" id=\"" +
           std::to_string(version) +
           "\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:template match=\"/\"><html><body><xsl:value-of select=\"Report/@name\"/></body></html>"
           "</xsl:template></xsl:stylesheet>\n";
}

} // namespace Korvel::Test
