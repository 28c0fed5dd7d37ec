// Reading a document into an element tree through the SAX2 reader: the
// reader's settings, the positional matching of children, and the failure texts.
#include "foundation/xml/XMLElement.h"

#include "foundation/Exception.h"
#include "foundation/xml/KorvelXMLErrorHandler.h"
#include "foundation/xml/SafeXMLReader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/EndOfEntityException.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinFileInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

namespace Korvel {

namespace {


// A local file opened by its UTF-8 path as it stands, so a file name holding
// non-ASCII characters opens whatever the process's locale.
class NativeFileInputSource : public xercesc::InputSource
{
public:
    explicit NativeFileInputSource(const String& path) : xercesc::InputSource(path.c_str()), m_path(path.toUTF8())
    {
    }

    xercesc::BinInputStream* makeStream() const override
    {
        auto* stream = new xercesc::BinFileInputStream(m_path.c_str());
        if (!stream->getIsOpen()) {
            delete stream; // the reader then reports the file as impossible to open
            return nullptr;
        }
        return stream;
    }

private:
    std::string m_path;
};

inline bool sameText(const String& text, std::u16string_view other)
{
    return std::u16string_view(text) == other;
}

String textOf(const XMLCh* text)
{
    return text ? String(text) : String();
}

} // namespace

void XMLElement::decodeFile(const String& path)
{
    // The library would report a file it cannot open only as a problem at line 0.
    const int descriptor = ::open(path.toUTF8().c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw XMLException(String(u"XMLElement::decode, parse exception in ") + m_name + u" : cannot open " + path +
                           u" : " + String(std::strerror(errno)));
    ::close(descriptor);
    decode(NativeFileInputSource(path));
}

void XMLElement::decodeBuffer(const char* text)
{
    decodeBytes(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

void XMLElement::decodeBytes(const unsigned char* bytes, size_t length)
{
    xercesc::MemBufInputSource source(bytes, length, "dontcare", false);
    decode(source);
}

// After a read that stopped half-way, the elements on the path down to where it
// stopped still hold the borrowed reader and their tags open; they must keep
// neither, as a default child is read again in place by the next read.
void XMLElement::forgetBorrowedReaders()
{
    auto* current = static_cast<XMLElement*>(m_reader->getContentHandler());
    while (current && current != this) {
        current->m_reader = nullptr;
        current->m_cursor = closedCursor;
        current = current->m_parent;
    }
}

void XMLElement::decode(const xercesc::InputSource& source)
{
    if (m_decoding) throw XMLException(String(u"XMLElement::decode - already reading ") + m_name);
    std::unique_ptr<xercesc::SAX2XMLReader>& ownedReader = extras().ownedReader;
    if (!ownedReader) ownedReader.reset(xercesc::XMLReaderFactory::createXMLReader());
    m_reader = ownedReader.get();
    KorvelXMLErrorHandler errors;
    SafeReaderBounds bounds;
    m_reader->setContentHandler(this);
    m_reader->setErrorHandler(&errors);
    configureSafeReader(*m_reader, bounds);

    struct DetachOnExit
    {
        XMLElement& element;
        SafeReaderBounds& bounds;
        ~DetachOnExit()
        {
            element.forgetBorrowedReaders();
            xercesc::SAX2XMLReader& reader = *element.m_extras->ownedReader;
            reader.setErrorHandler(nullptr);
            reader.setContentHandler(nullptr);
            releaseSafeReader(reader, bounds);
            element.m_reader = nullptr;
            element.m_decoding = false;
        }
    };

    String caught;
    {
        m_decoding = true;
        m_cursor = closedCursor;
        DetachOnExit detach{*this, bounds};
        try {
            m_reader->parse(source);
        } catch (const xercesc::OutOfMemoryException&) {
            caught = u"OutOfMemory";
        } catch (const xercesc::XMLException& e) {
            caught = textOf(e.getMessage());
        } catch (const xercesc::SAXException& e) {
            caught = textOf(e.getMessage());
        } catch (const xercesc::EndOfEntityException& e) {
            caught = String(u"EndOfEntityException ") + textOf(e.getEntity().getName());
        }
    }

    const String prefix = String(u"XMLElement::decode, parse ");
    if (!caught.empty()) throw XMLException(prefix + u"exception in " + m_name + u" : " + caught);
    if (!errors.errorText.empty()) throw XMLException(prefix + u"error in " + m_name + u" : " + errors.errorText);
    if (!errors.fatalErrorText.empty())
        throw XMLException(prefix + u"fatal error in " + m_name + u" : " + errors.fatalErrorText);
    if (!errors.warningText.empty())
        throw XMLException(prefix + u"warning in " + m_name + u" : " + errors.warningText);
}

// ---------------------------------------------------------------- events

void XMLElement::startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                              const xercesc::Attributes& attrs)
{
    // The name's length is taken once: it is compared with this element's
    // name and then with the names of its slots.
    const std::u16string_view name(localname);
    if (sameText(m_name, name)) {
        openOwnTag(attrs);
        return;
    }
    SubElementRego* slot = matchChildSlot(name);
    if (!slot) throw XMLException(String(u"XMLElement::startElement - pFoundSubElementRego == NULL in ") + m_name);
    m_cursor = std::uint16_t(slot - m_registeredSubElements.data() + 1);
    slot->seen = true;

    // The default child of a required single slot is filled in place.
    XMLElement* child;
    if (!slot->isList && slot->required && slot->instances.size() == 1) {
        child = slot->instances.front();
    } else {
        child = slot->factory();
        attachChild(*slot, child);
    }
    if (m_reader) m_reader->setContentHandler(child);
    child->m_reader = m_reader;
    child->startElement(uri, localname, qname, attrs);
}

// No file of the system's holds an element of a name inside one of the same
// name, so a start tag of the element's own name while its own is open is
// refused rather than taken for the element again: taken, it would let a
// document nest as deep as its size allows, and the parser's work on each tag
// grows with the depth, so a few megabytes of one tag repeated would hold a
// reader for minutes.
void XMLElement::openOwnTag(const xercesc::Attributes& attrs)
{
    if (m_cursor != closedCursor)
        throw XMLException(String(u"XMLElement::startElement - ") + m_name + u" inside " + m_name +
                           u": no element holds one of its own name");
    storeOwnAttributes(attrs);
    m_cursor = 0;
}

// Children come in registration order: after the first, only the slot matched
// last (again, when it is a list) and the slots after it can take the next one.
SubElementRego* XMLElement::matchChildSlot(std::u16string_view localname)
{
    SubElementRego* const first = m_registeredSubElements.data();
    SubElementRego* const end = first + m_registeredSubElements.size();
    SubElementRego* slot = first;
    // A closed element meets a child's tag only as a document's root, which
    // may be any of its children.
    if (m_cursor != 0 && m_cursor != closedCursor) {
        slot = first + (m_cursor - 1);
        if (!slot->isList && slot->seen) ++slot;
    }
    for (; slot != end; ++slot)
        if (sameText(slot->typeName, localname)) return slot;
    return nullptr;
}

void XMLElement::storeOwnAttributes(const xercesc::Attributes& attrs)
{
    const XMLSize_t count = attrs.getLength();
    for (XMLSize_t i = 0; i < count; ++i)
        ownAttributes().emplace(String(attrs.getLocalName(i)), String(attrs.getValue(i))); // held values stay
}

void XMLElement::characters(const XMLCh* const chars, const XMLSize_t length)
{
    m_value.append(chars, length);
}

void XMLElement::endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const)
{
    m_cursor = closedCursor;
    // The element decode was called on stays the handler to the end of the document.
    if (!m_parent || m_decoding) return;
    if (m_reader) m_reader->setContentHandler(m_parent);
    m_reader = nullptr;
}

// Reached by the element decode was called on, which keeps its place in its
// tree if it has one.
void XMLElement::endDocument()
{
}

void XMLElement::ignorableWhitespace(const XMLCh* const, const XMLSize_t) {}
void XMLElement::processingInstruction(const XMLCh* const, const XMLCh* const) {}
void XMLElement::setDocumentLocator(const xercesc::Locator* const) {}
void XMLElement::startDocument() {}
void XMLElement::startPrefixMapping(const XMLCh* const, const XMLCh* const) {}
void XMLElement::endPrefixMapping(const XMLCh* const) {}
void XMLElement::skippedEntity(const XMLCh* const) {}

} // namespace Korvel
