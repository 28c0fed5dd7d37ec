/*
 * Counts the elements open at the moment and throws out of the parser's callback when a start tag
 * arrives at full depth, which ends the parse.
 */
#include "foundation/xml/NestingLimit.h"

#include "foundation/String.h"

#include <xercesc/sax/SAXException.hpp>

namespace Korvel {

void NestingLimit::startElement(const xercesc::XMLElementDecl&, const unsigned int, const XMLCh* const,
                                const xercesc::RefVectorOf<xercesc::XMLAttr>&, const XMLSize_t, const bool isEmpty,
                                const bool)
{
    // Checked before counting: with 256 elements open, a 257th is refused even if it is empty.
    if (m_depth == maxDepth) {
        const String reason = String(u"the document nests its elements more than ") +
                              String::fromLong(long(maxDepth)) + u" deep; documents that do are refused";
        throw xercesc::SAXException(reason.c_str());
    }
    // An empty element stays open for no other: no end tag follows it.
    if (!isEmpty) ++m_depth;
}

void NestingLimit::endElement(const xercesc::XMLElementDecl&, const unsigned int, const bool, const XMLCh* const)
{
    if (m_depth > 0) --m_depth;
}

// A parse ended by an exception leaves its depth behind.
void NestingLimit::startDocument()
{
    m_depth = 0;
}

void NestingLimit::resetDocument()
{
    m_depth = 0;
}

} // namespace Korvel
