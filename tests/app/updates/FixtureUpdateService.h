#pragma once

#include "app/updates/UpdateService.h"
#include "foundation/String.h"
#include "support/FixtureWebServer.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

namespace Korvel::Test {

// An Ed25519 key pair made for one test, standing in for the maker's.
class TestSigningKey
{
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    // The 32 raw bytes.
    const std::string& publicKey() const { return m_publicKey; }
    std::string sign(const std::string& message) const;
    // The signature of a data file as the maker makes it.
    std::string signDataFile(const String& name, unsigned version, const std::string& content) const;

private:
    EVP_PKEY* m_key = nullptr;
    std::string m_publicKey;
};

// One offered file of a version list.
struct OfferedVersion
{
    std::string fileName;
    unsigned major, minor, patch;
};

// The maker's update service on 127.0.0.1: "/Korvel/updates/update.php?filename=NAME"
// answers what was put for NAME (the value percent-decoded), anything else 404.
class FixtureUpdateService
{
    // What the server's threads read: made before the server, gone after it.
    std::map<std::string, std::string> m_files;
    mutable std::mutex m_mutex;

public:
    // Called on the server's thread with the decoded file name before each answer; may wait.
    std::function<void(const std::string& fileName)> beforeAnswer;

    FixtureUpdateService();

    void put(const std::string& fileName, const std::string& body);
    void programList(const std::vector<OfferedVersion>& offered);
    void dataList(const std::vector<OfferedVersion>& offered);
    // The file and its ".sig", signed for signedName and signedVersion.
    void signedFile(const std::string& name, const std::string& content, unsigned signedVersion,
                    const std::string& signedName);
    void signedFile(const std::string& name, const std::string& content, unsigned signedVersion)
    {
        signedFile(name, content, signedVersion, name);
    }

    // Aimed at this service, trusting key, for a program at version 1.3.1.
    UpdateService service() const;
    // The decoded "filename" of every request, in order.
    std::vector<std::string> requestedFiles() const;

    static std::string versionList(const std::vector<OfferedVersion>& offered);

    TestSigningKey key;
    FixtureWebServer server;
};

// Smallest well-formed data files of each kind, holding the version.
std::string locatorFile(const std::string& rootTag, unsigned version);
std::string countryFile(unsigned version);
std::string reportStylesheet(unsigned version);

} // namespace Korvel::Test
