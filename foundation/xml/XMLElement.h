#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "foundation/xml/ChildList.h"
#include "foundation/xml/ElementName.h"
#include "foundation/xml/SlotArray.h"
#include "foundation/xml/XMLElementTags.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/sax2/ContentHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>

namespace XERCES_CPP_NAMESPACE {
class InputSource;
}

namespace Korvel {

class XMLElement;

// Makes a new, empty element of one class; every element class has one, its
// static create.
typedef XMLElement* (*ElementFactory)();

// One child slot of an element: which class it holds, under which tag in the
// file, by which name the code addresses it, and the children themselves (owned,
// given up through their release). Every element of a file holds a few, so
// the flags share one word.
struct SubElementRego
{
    ElementFactory factory;
    ElementName typeName;
    ElementName referenceName;
    ChildList instances;
    bool required;
    bool isList;
    bool seen;        // matched by the reader since the last reset
    bool contentSafe; // false: the slot's children are always written escaped
};

struct AttributeRego
{
    String name;
    bool required;
    bool safe; // false: the value is always written escaped
};

// The base of every element of the system's XML files. A subclass registers in
// its constructor the children and attributes it can hold; the element is then
// both the in-memory model and, while a file is read, the SAX2 content handler
// that fills it. Children are matched by tag and by their position among the
// registrations, and written back in registration order.
class XMLElement : public xercesc::ContentHandler
{
public:
    explicit XMLElement(const ElementName& name);
    XMLElement(const XMLElement& other);
    ~XMLElement() override;
    // Copies the other's content deeply. The target keeps its own place: its
    // parent and the reader it owns or borrows stay as they were.
    XMLElement& operator=(const XMLElement& other);

    // The SAX2 content handler, driven by decode.
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    void endDocument() override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override;
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
    void setDocumentLocator(const xercesc::Locator* const locator) override;
    void startDocument() override;
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override;
    void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override;
    void endPrefixMapping(const XMLCh* const prefix) override;
    void skippedEntity(const XMLCh* const name) override;

    // A deep copy of this element, made through the factory (which decides the
    // copy's class) and then assigned from this one.
    virtual XMLElement* clone(ElementFactory factory) const;
    // Gives the element up; pooled classes return it to their pool instead.
    virtual void release();
    // The write-time checks of the required attributes and children.
    virtual void checkAttributes() const;
    virtual void checkSubElements() const;

    // Registration, made by the subclass constructors. The slot registered is
    // answered; the reference holds until another slot is registered.
    SubElementRego& registerSubElement(const ElementName& typeName, const ElementName& referenceName,
                                       ElementFactory factory, bool optional);
    void registerSubElementList(const ElementName& typeName, const ElementName& referenceName,
                                ElementFactory factory, bool required);
    void registerAttribute(const String& name);
    void markContentUnsafe(const String& referenceName);
    void markAttributeUnsafe(const String& name);
    void setContentUnsafe() { m_contentSafe = false; }
    bool isContentSafe() const { return m_contentSafe; }
    bool isAttributeSafe(const String& name) const;
    bool isAttributeRequired(const String& name) const;

    // Children, addressed by the slot's reference name and an index from 0.
    XMLElement* addSubElement(XMLElement* child, const String& referenceName);
    // The same into a slot of this element's own, already found.
    XMLElement* addSubElement(XMLElement* child, SubElementRego& slot);
    XMLElement* subElement(const String& referenceName, unsigned index);
    const XMLElement* subElement(const String& referenceName, unsigned index) const;
    unsigned subElementCount(const String& referenceName) const;
    void removeSubElement(const String& referenceName, unsigned index);
    unsigned removeSubElements(const String& referenceName);
    // The index of the child, found by identity, within the slot that holds
    // it; none when this element does not hold it. The pointer is only
    // compared, never followed, so a stale one is safe to ask about.
    std::optional<unsigned> positionOf(const XMLElement* child) const;
    // The first slot of that reference name; the reference holds until another slot is registered.
    SubElementRego& findRego(const String& referenceName);
    const SubElementRego& findRego(const String& referenceName) const;

    // Attributes; an attribute need not be registered to be held or written.
    String attribute(const String& name) const;
    bool hasAttribute(const String& name) const;
    void setAttribute(const String& name, const String& value);
    void removeAttribute(const String& name);

    // Text.
    const String& name() const { return m_name.text(); }
    const String& value() const { return m_value; }
    void setValue(const String& text);
    std::string valueUTF8() const;
    // The text as a date in format 0; throws what Date throws for a text that is no date.
    Date dateValue() const;
    long longValue() const;
    double doubleValue() const;

    // Empties the element for reading it again: no attributes, no text, no list
    // or optional children; default children kept and emptied. It is then
    // another element: its identity goes.
    void reset();

    // What names this element while the program runs, where an address would
    // not (a freed element's address is handed to the next one made, and a
    // pool hands out its elements again): given when first asked for, never
    // to another element of the run, kept through every change of content.
    // A copy has its own. Asked for only by what finds a record again (the
    // keys on a table's row), so a run does not come near the 2^32 it has.
    std::uint32_t identity() const;

    // Reading. The tree is filled in place: nothing is emptied first.
    void decodeFile(const String& path);
    void decodeBuffer(const char* text);
    // Exactly length bytes, as received (a NUL byte ends nothing); UTF-8 unless
    // the document declares otherwise.
    void decodeBytes(const unsigned char* bytes, size_t length);
    void decode(const xercesc::InputSource& source);

    // Writing: declaration line, DOCTYPE line naming dtdName, then the tree,
    // compact and in UTF-8. A failed check throws with a partial document in out.
    void encode(const String& dtdName, std::ostream& out);
    // Declaration line, the style sheet's processing instruction naming the
    // style sheet's absolute path as a file URL, then the tree.
    void encodeWithStylesheet(const String& stylesheetPath, std::ostream& out);
    void writeElement(std::ostream& out);

    // The text with the five markup characters replaced by their entities.
    static String escape(const String& text);

private:
    SubElementRego* findSlot(const String& referenceName);
    const SubElementRego* findSlot(const String& referenceName) const;
    void attachChild(SubElementRego& slot, XMLElement* child);
    void reserveRegistration();
    void releaseRegistrations();
    SlotArray<SubElementRego> copyRegistrations(const XMLElement& other);

    void openOwnTag(const xercesc::Attributes& attrs);
    SubElementRego* matchChildSlot(std::u16string_view localname);
    void storeOwnAttributes(const xercesc::Attributes& attrs);
    void forgetBorrowedReaders();

    void writeAttributes(std::string& out) const;
    void writeChildren(std::ostream& out);

    // A large file holds hundreds of thousands of elements, most of them
    // leaves without attributes that are never read on their own: what few
    // elements have (attributes, their registrations, a reader of their own)
    // is held apart, made when first needed.
    using Attributes = std::map<String, String>;
    struct Extras
    {
        std::vector<AttributeRego> attributeRegistrations;
        Attributes attributes;
        // The reader this element made for its own reads, kept for the next one.
        std::unique_ptr<xercesc::SAX2XMLReader> ownedReader;
    };
    Extras& extras();
    const Attributes& attributes() const;
    Attributes& ownAttributes();
    std::vector<AttributeRego>& attributeRegistrations();
    const std::vector<AttributeRego>& attributeRegistrations() const;

    ElementName m_name;
    XMLElement* m_parent = nullptr;
    SlotArray<SubElementRego> m_registeredSubElements;
    std::unique_ptr<Extras> m_extras;
    String m_value;
    // The reader whose events this element receives: its own while decode runs
    // on it, a borrowed one while it is a child being read.
    xercesc::SAX2XMLReader* m_reader = nullptr;
    // While the element's own tag is open in a read: 1 + the place of the
    // slot the last child read went to, 0 before the first; closedCursor
    // before its start tag and after its end tag.
    static constexpr std::uint16_t closedCursor = 0xFFFF;
    std::uint16_t m_cursor = closedCursor;
    bool m_contentSafe = true;
    bool m_decoding = false; // decode runs on this element: it stays the handler to the end
    // 0 until asked for; it fills the room left after the flags.
    mutable std::uint32_t m_identity = 0;
};

} // namespace Korvel
