#pragma once

// The yardstick of the XML benchmarks: a SAX2 parse with an empty handler and
// the reader settings the element framework gives its own reader, so that only
// the handler differs between the two.
#include "foundation/xml/SafeXMLReader.h"
#include "foundation/String.h"

#include <memory>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>

namespace Korvel::Bench {

class BareSAX2Reader
{
public:
    BareSAX2Reader() : m_reader(xercesc::XMLReaderFactory::createXMLReader())
    {
        m_reader->setContentHandler(&m_handler);
        m_reader->setErrorHandler(&m_handler);
        configureSafeReader(*m_reader, m_bounds);
    }

    void parse(const String& path)
    {
        xercesc::LocalFileInputSource source(path.c_str());
        m_reader->parse(source);
    }

private:
    // Made before the reader and gone after it, as the reader holds them.
    SafeReaderBounds m_bounds;
    xercesc::DefaultHandler m_handler;
    std::unique_ptr<xercesc::SAX2XMLReader> m_reader;
};

} // namespace Korvel::Bench
