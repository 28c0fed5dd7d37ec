#pragma once

#include "foundation/String.h"

namespace Korvel {

// The blanks that separate the parts of a tag and the tags of a page: the four
// the markup uses, not every space Unicode knows.
inline bool isHTMLBlank(XMLCh c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace Korvel
