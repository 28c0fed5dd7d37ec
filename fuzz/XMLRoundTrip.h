#pragma once

// The rule every file the system reads and writes keeps: a tree read from any
// bytes is written, when its checks let it, as a document that reads back and
// is written again the same.
#include "foundation/Exception.h"
#include "foundation/xml/XMLElement.h"
#include "fuzz/FuzzInput.h"

#include <sstream>
#include <string>

namespace Korvel::Fuzz {

template <class Root>
void requireRoundTrip(Root& read, const String& dtdName)
{
    std::ostringstream first;
    try {
        read.encode(dtdName, first);
    } catch (const XMLException&) {
        return; // a required child or attribute is missing: the writer refuses it, as it should
    }
    const std::string written = first.str();
    Root again;
    try {
        again.decodeBytes(reinterpret_cast<const unsigned char*>(written.data()), written.size());
    } catch (const Exception&) {
        require(false, "a written document reads back");
    }
    std::ostringstream second;
    again.encode(dtdName, second);
    require(second.str() == written, "a document read back is written the same");
}

} // namespace Korvel::Fuzz
