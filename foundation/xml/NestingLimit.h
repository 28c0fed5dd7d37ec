#pragma once

#include <xercesc/framework/XMLDocumentHandler.hpp>

namespace Korvel {

// Bounds how deep a document's elements nest, for the reader it is installed
// in (see configureSafeReader). The parser's work on each start tag grows
// with the number of elements open around it, so an unbounded depth makes a
// document of a few megabytes cost minutes; bounded, no document costs more
// than a fixed multiple of its size. Past the bound the parse ends with a
// SAXException that says so. One limit serves one reader at a time, for as
// many documents as it reads: each starts from no depth.
class NestingLimit : public xercesc::XMLDocumentHandler
{
public:
    // The deepest of the system's own files, the report style sheet, nests
    // ten levels; the others at most seven.
    static const unsigned maxDepth = 256;

    void startElement(const xercesc::XMLElementDecl& element, const unsigned int uriId, const XMLCh* const prefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, const XMLSize_t attributeCount,
                      const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& element, const unsigned int uriId, const bool isRoot,
                    const XMLCh* const prefix) override;
    void startDocument() override;
    void resetDocument() override;

    void docCharacters(const XMLCh* const, const XMLSize_t, const bool) override {}
    void docComment(const XMLCh* const) override {}
    void docPI(const XMLCh* const, const XMLCh* const) override {}
    void endDocument() override {}
    void endEntityReference(const xercesc::XMLEntityDecl&) override {}
    void ignorableWhitespace(const XMLCh* const, const XMLSize_t, const bool) override {}
    void startEntityReference(const xercesc::XMLEntityDecl&) override {}
    void XMLDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const, const XMLCh* const) override {}

private:
    unsigned m_depth = 0;
};

} // namespace Korvel
