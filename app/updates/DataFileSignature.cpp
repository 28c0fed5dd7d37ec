/*
 * Builds the byte message that a data file's signature covers and checks Ed25519 signatures of it
 * through OpenSSL's EVP interface. A caller passes name, version and content to signedMessage and
 * hands the result to verify with the raw key, which keyFromHex makes from hex text. No state is
 * kept between calls, and every failure ends in false or an empty string, not in an exception of
 * this code's own.
 */
#include "app/updates/DataFileSignature.h"

#include "foundation/PercentEncoding.h"

#include <memory>

#include <openssl/evp.h>

#ifndef KORVEL_UPDATE_PUBLIC_KEY
#define KORVEL_UPDATE_PUBLIC_KEY ""
#endif

namespace Korvel {

namespace {

const char messagePrefix[] = "Korvel data file";

struct KeyRelease
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

struct DigestContextRelease
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

std::string DataFileSignature::signedMessage(const String& name, unsigned version,
                                             const std::vector<unsigned char>& content)
{
    std::string message(messagePrefix, sizeof messagePrefix); // the prefix with its NUL
    message += name.toUTF8();
    // The NULs keep the fields apart: without them name "a1" with version 2 and name "a" with
    // version 12 would give the same bytes.
    message += '\0';
    message += std::to_string(version);
    message += '\0';
    message.append(content.begin(), content.end());
    return message;
}

bool DataFileSignature::verify(const std::string& publicKey, const std::string& message,
                               const std::vector<unsigned char>& signature)
{
    if (publicKey.size() != publicKeyBytes || signature.size() != signatureBytes) return false;
    std::unique_ptr<EVP_PKEY, KeyRelease> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()), publicKey.size()));
    std::unique_ptr<EVP_MD_CTX, DigestContextRelease> context(EVP_MD_CTX_new());
    if (!key || !context) return false;
    // No digest is named because Ed25519 does its own hashing; it also needs the whole message in
    // one call, hence no update steps.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means a match; 0 is a wrong signature and a negative value an error, and both must
    // come out as false.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::string DataFileSignature::keyFromHex(const std::string& hex)
{
    if (hex.size() != 2 * publicKeyBytes) return std::string();
    std::string key;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::string();
        // The high digit comes first: "a3" gives 10 * 16 + 3 = 163.
        key += char(high * 16 + low);
    }
    return key;
}

std::string DataFileSignature::builtInPublicKey()
{
    return keyFromHex(KORVEL_UPDATE_PUBLIC_KEY);
}

} // namespace Korvel
