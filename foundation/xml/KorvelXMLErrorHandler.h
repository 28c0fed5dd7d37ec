#pragma once

#include "foundation/String.h"

#include <xercesc/sax/ErrorHandler.hpp>

namespace Korvel {

// Collects the problems the XML reader reports while a document is read: the
// last one of each kind, as "Parse problem at line L column C". It never
// throws, so parsing carries on after warnings and errors; the reader itself
// stops at the first fatal error.
class KorvelXMLErrorHandler : public xercesc::ErrorHandler
{
public:
    ~KorvelXMLErrorHandler() override = default;

    void warning(const xercesc::SAXParseException& e) override;
    void error(const xercesc::SAXParseException& e) override;
    void fatalError(const xercesc::SAXParseException& e) override;
    void resetErrors() override;

    static String problemText(const xercesc::SAXParseException& e);

    String warningText;
    String errorText;
    String fatalErrorText;
};

} // namespace Korvel
