#pragma once

#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace Korvel {

// Sets a SAX2 reader up the one way the system reads every document, its own
// files and pages from the network alike: no validation, nothing the document
// names is ever fetched (no DTD, no schema, no external entity), and entity
// expansion bounded through the given security manager, which must outlive the
// parse.
void configureSafeReader(xercesc::SAX2XMLReader& reader, xercesc::SecurityManager& security);

} // namespace Korvel
