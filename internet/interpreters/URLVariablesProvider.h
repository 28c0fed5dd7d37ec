#pragma once

#include "foundation/String.h"

namespace Korvel {

// Supplies the values of the URL variables of one request.
class URLVariablesProvider
{
public:
    virtual ~URLVariablesProvider() = default;
    // The text of the variable of that URLVariableType.
    virtual String urlVariable(int type) const = 0;
};

} // namespace Korvel
