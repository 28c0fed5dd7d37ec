/*
 * Switches off everything in a Xerces reader that would fetch or expand what a document names, and
 * hooks in two guards: a declaration handler shared by all readers and the nesting limit of the
 * caller's bounds. Both guards end a parse by throwing from a callback. The reader keeps plain
 * pointers to the bounds, so each setup is paired with releaseSafeReader.
 */
#include "foundation/xml/SafeXMLReader.h"

#include "foundation/String.h"

#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/DeclHandler.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace Korvel {

namespace {

// Far above what any of the system's files use (they declare no entities), far
// below what an expansion bomb needs.
const XMLSize_t entityExpansionLimit = 1000;

// Holds no state, so one serves every reader on every thread.
class DeclarationRefuser : public xercesc::DeclHandler
{
public:
    void internalEntityDecl(const XMLCh* const name, const XMLCh* const) override { refuseEntity(name); }

    void externalEntityDecl(const XMLCh* const name, const XMLCh* const, const XMLCh* const) override
    {
        refuseEntity(name);
    }

    void attributeDecl(const XMLCh* const element, const XMLCh* const attribute, const XMLCh* const,
                       const XMLCh* const, const XMLCh* const value) override
    {
        // The value is null when the declaration gives no default, and such attributes are let
        // through.
        if (value)
            refuse(String(u"the document declares a default value for the attribute ") + String(attribute) +
                   u" of " + String(element) + u"; documents that do are refused");
    }

    void elementDecl(const XMLCh* const, const XMLCh* const) override {}

private:
    [[noreturn]] static void refuseEntity(const XMLCh* name)
    {
        refuse(String(u"the document declares the entity ") + String(name) +
               u"; documents that declare entities are refused");
    }

    [[noreturn]] static void refuse(const String& reason) { throw xercesc::SAXException(reason.c_str()); }
};

DeclarationRefuser declarationRefuser;

} // namespace

void configureSafeReader(xercesc::SAX2XMLReader& reader, SafeReaderBounds& bounds)
{
    // Set before the manager is handed over, so the reader meets no other limit.
    bounds.security.setEntityExpansionLimit(entityExpansionLimit);
    reader.setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    reader.setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader.setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader.setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
    reader.setProperty(xercesc::XMLUni::fgXercesSecurityManager, &bounds.security);
    reader.setDeclarationHandler(&declarationRefuser);
    reader.installAdvDocHandler(&bounds.nesting);
}

void releaseSafeReader(xercesc::SAX2XMLReader& reader, SafeReaderBounds& bounds)
{
    // The declaration handler may stay, as it lives as long as the program.
    reader.setProperty(xercesc::XMLUni::fgXercesSecurityManager, nullptr);
    // Installing adds to the reader's list of handlers; left in, the same limit would count each
    // tag twice after another setup.
    reader.removeAdvDocHandler(&bounds.nesting);
}

} // namespace Korvel
