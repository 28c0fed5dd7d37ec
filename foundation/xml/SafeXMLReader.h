#pragma once

#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace Korvel {

// Sets a SAX2 reader up the one way the system reads every document, its own
// files and pages from the network alike: no validation, nothing the document
// names is ever fetched (no DTD, no schema, no external entity), and entity
// expansion bounded through the given security manager, which must outlive the
// parse.
//
// A document that declares an entity, or a default value for an attribute, in
// its internal subset is refused as soon as the declaration is read: the
// system's own files declare neither, and either lets a small document swell
// to gigabytes once read (a large entity referenced many times, or a large
// default repeated on every element). The refusal arrives as a SAXException
// naming the declaration. The five predefined entities and character
// references are no declarations and read as always.
void configureSafeReader(xercesc::SAX2XMLReader& reader, xercesc::SecurityManager& security);

} // namespace Korvel
