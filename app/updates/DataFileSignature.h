#pragma once

#include "foundation/String.h"

#include <string>
#include <vector>

namespace Korvel {

// The maker's Ed25519 signature of one data file of the update service. It
// covers the file's name, its version and its bytes, so a signed file cannot
// be installed under another name, offered as another version, or changed:
//
//     "Korvel data file" NUL name (UTF-8) NUL version (decimal) NUL content
//
// The signature is the file's name followed by ".sig" on the update service:
// the 64 bytes of the signature as they stand. The public key that checks it is
// a build setting (KORVEL_UPDATE_PUBLIC_KEY, 64 hex digits); a build without a
// valid key verifies nothing.
class DataFileSignature
{
public:
    static constexpr size_t publicKeyBytes = 32;
    static constexpr size_t signatureBytes = 64;

    // The bytes the maker signs.
    static std::string signedMessage(const String& name, unsigned version, const std::vector<unsigned char>& content);

    // True only when signature is a valid signature of the message under the
    // 32-byte public key; a key or signature of another length verifies nothing.
    static bool verify(const std::string& publicKey, const std::string& message,
                       const std::vector<unsigned char>& signature);

    // The 32 bytes of a key written as 64 hex digits; empty for anything else.
    static std::string keyFromHex(const std::string& hex);
    // The key this build was made with; empty when the build has none.
    static std::string builtInPublicKey();
};

} // namespace Korvel
