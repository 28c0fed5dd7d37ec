#pragma once

#include "foundation/xml/NestingLimit.h"

#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace Korvel {

// What a reader set up by configureSafeReader holds on to while it parses:
// whoever sets a reader up keeps these for as long as the reader stays set up,
// and uses them for that one reader.
struct SafeReaderBounds
{
    xercesc::SecurityManager security;
    NestingLimit nesting;
};

// Sets a SAX2 reader up the one way the system reads every document, its own
// files and pages from the network alike: no validation, nothing the document
// names is ever fetched (no DTD, no schema, no external entity), entity
// expansion bounded through the bounds' security manager, and the depth of
// nesting bounded by their nesting limit (NestingLimit), so that no document
// costs the parser more than a fixed multiple of its size.
//
// A document that declares an entity, or a default value for an attribute, in
// its internal subset is refused as soon as the declaration is read: the
// system's own files declare neither, and either lets a small document swell
// to gigabytes once read (a large entity referenced many times, or a large
// default repeated on every element). The refusal arrives as a SAXException
// naming the declaration, as does the refusal of a document nested too deep.
// The five predefined entities and character references are no declarations
// and read as always.
void configureSafeReader(xercesc::SAX2XMLReader& reader, SafeReaderBounds& bounds);

// Lets the reader go of the bounds, before they go; the reader may be set up
// again for another parse.
void releaseSafeReader(xercesc::SAX2XMLReader& reader, SafeReaderBounds& bounds);

} // namespace Korvel
