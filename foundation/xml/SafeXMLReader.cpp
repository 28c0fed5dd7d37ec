#include "foundation/xml/SafeXMLReader.h"

#include <xercesc/util/XMLUni.hpp>

namespace Korvel {

namespace {

// Far above what any of the system's files use (they declare no entities), far
// below what an expansion bomb needs.
const XMLSize_t entityExpansionLimit = 1000;

} // namespace

void configureSafeReader(xercesc::SAX2XMLReader& reader, xercesc::SecurityManager& security)
{
    security.setEntityExpansionLimit(entityExpansionLimit);
    reader.setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    reader.setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader.setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader.setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
    reader.setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
}

} // namespace Korvel
