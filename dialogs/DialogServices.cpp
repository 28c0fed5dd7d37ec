#include "dialogs/DialogServices.h"

#include "foundation/Exception.h"

#include <string>

namespace Korvel {

DialogServices& DialogServices::installed()
{
    static DialogServices services;
    return services;
}

void DialogServices::throwMissing(const char* where, const char* what)
{
    throw Exception(String(std::string(where) + " - " + what + " not available"));
}

} // namespace Korvel
