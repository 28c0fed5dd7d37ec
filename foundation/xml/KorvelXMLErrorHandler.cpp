/*
 * Keeps the position of the parser's latest problem of each severity for the caller to read after
 * the parse.
 */
#include "foundation/xml/KorvelXMLErrorHandler.h"

#include <xercesc/sax/SAXParseException.hpp>

namespace Korvel {

void KorvelXMLErrorHandler::warning(const xercesc::SAXParseException& e)
{
    warningText = problemText(e);
}

void KorvelXMLErrorHandler::error(const xercesc::SAXParseException& e)
{
    errorText = problemText(e);
}

void KorvelXMLErrorHandler::fatalError(const xercesc::SAXParseException& e)
{
    fatalErrorText = problemText(e);
}

// Xerces calls this as a parse begins, so read the texts before the next one.
void KorvelXMLErrorHandler::resetErrors()
{
    warningText.clear();
    errorText.clear();
    fatalErrorText.clear();
}

String KorvelXMLErrorHandler::problemText(const xercesc::SAXParseException& e)
{
    // Only the position is kept, not the parser's own message.
    return String(u"Parse problem at line ") + String::fromLong(long(e.getLineNumber())) + u" column " +
           String::fromLong(long(e.getColumnNumber()));
}

} // namespace Korvel
