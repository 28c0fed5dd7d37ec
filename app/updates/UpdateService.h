#pragma once

#include "foundation/String.h"

#include <string>

namespace Korvel {

// Where the update client asks, whom it trusts and what it compares with: the
// update service's request address, the maker's public key for data files, and
// the running program's version. standard() gives the program's own; tests
// point a client at a local service with a key of their own.
struct UpdateService
{
    // The service's request path up to and with the "?" of its query.
    String address;
    // The maker's Ed25519 public key, 32 bytes; with anything else no data file is accepted.
    std::string publicKey;
    // The running program's version: major, minor and build.
    unsigned programMajor = 0;
    unsigned programMinor = 0;
    unsigned programBuild = 0;

    static UpdateService standard();
};

} // namespace Korvel
