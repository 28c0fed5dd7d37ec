/*
 * Fills in the settings the program itself uses: the fixed service address, the built-in key, and
 * the version read from the running executable.
 */
#include "app/updates/UpdateService.h"

#include "app/updates/DataFileSignature.h"
#include "foundation/Constants.h"
#include "foundation/Platform.h"

namespace Korvel {

UpdateService UpdateService::standard()
{
    UpdateService service;
    service.address = updateServiceAddress;
    service.publicKey = DataFileSignature::builtInPublicKey();
    unsigned revision = 0;
    // On Linux this path leads to the running executable; the fourth version part is read but not
    // kept.
    Platform::Instance()->getFileVersion(String(u"/proc/self/exe"), service.programMajor, service.programMinor,
                                         service.programBuild, revision);
    return service;
}

} // namespace Korvel
