// The in-memory element model: registrations, children, attributes, text,
// reset, copy and the write-time checks. Reading and writing live in
// XMLElementReader.cpp and XMLElementWriter.cpp.
#include "foundation/xml/XMLElement.h"

#include "foundation/Exception.h"
#include "foundation/xml/XercesLibrary.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>


namespace Korvel {

XMLElement::XMLElement(const ElementName& name) : m_name(name)
{
    InitXerces();
}

// The assignment does the copying. The identity is not carried over, so the copy gets a number of
// its own when first asked.
XMLElement::XMLElement(const XMLElement& other) : xercesc::ContentHandler()
{
    *this = other;
}

XMLElement::~XMLElement()
{
    releaseRegistrations();
}

// Replaces name, text, attributes and children with deep copies of the other's. The parent and the
// identity of this element stay as they are, since its place in its own tree does not change.
XMLElement& XMLElement::operator=(const XMLElement& other)
{
    if (this == &other) return *this;
    // Everything is taken from the other before this element's children go,
    // since the other may be one of them.
    SlotArray<SubElementRego> registrations = copyRegistrations(other);
    ElementName name = other.m_name;
    String value = other.m_value;
    std::vector<AttributeRego> attributeRegistrationCopies = other.attributeRegistrations();
    Attributes attributeCopies = other.attributes();
    const bool contentSafe = other.m_contentSafe;

    releaseRegistrations();
    m_registeredSubElements = std::move(registrations);
    // The clones were made before they had a parent, and are given this one here.
    for (auto& slot : m_registeredSubElements)
        for (XMLElement* child : slot.instances) child->m_parent = this;
    m_name = std::move(name);
    m_value = std::move(value);
    // Existing extras are overwritten even with empty lists, or old attributes would survive; an
    // element without extras gets none when there is nothing to store.
    if (m_extras || !attributeRegistrationCopies.empty() || !attributeCopies.empty()) {
        extras().attributeRegistrations = std::move(attributeRegistrationCopies);
        extras().attributes = std::move(attributeCopies);
    }
    m_contentSafe = contentSafe;
    return *this;
}

// Clones each child into a new slot array that keeps the flags and order of the other's. The
// caller owns the clones, whose parent is not yet set.
SlotArray<SubElementRego> XMLElement::copyRegistrations(const XMLElement& other)
{
    SlotArray<SubElementRego> copies;
    copies.reserve(other.m_registeredSubElements.size());
    try {
        for (const auto& slot : other.m_registeredSubElements) {
            copies.push_back(SubElementRego{slot.factory, slot.typeName, slot.referenceName, {}, slot.required,
                                            slot.isList, slot.seen, slot.contentSafe});
            SubElementRego& copy = copies.back();
            // Room for all the children is taken before the first clone is made.
            copy.instances.reserve(slot.instances.size());
            for (const XMLElement* child : slot.instances) copy.instances.push_back(child->clone(slot.factory));
        }
    } catch (...) {
        // The slots hold plain pointers and would not free their children, so the clones made so
        // far are released here.
        for (auto& slot : copies)
            for (XMLElement* child : slot.instances) child->release();
        throw;
    }
    return copies;
}

// Children go through release, not delete, so a pooled class can take its elements back. The slots
// themselves go too, which leaves the element with no registrations; reset is the one that keeps
// them.
void XMLElement::releaseRegistrations()
{
    for (auto& slot : m_registeredSubElements) {
        for (XMLElement* child : slot.instances) child->release();
        slot.instances.clear();
    }
    m_registeredSubElements.clear();
}

// The factory gives the copy its class, and the assignment then replaces the default children its
// constructor made. The caller owns the result.
XMLElement* XMLElement::clone(ElementFactory factory) const
{
    XMLElement* copy = factory();
    try {
        *copy = *this;
    } catch (...) {
        copy->release();
        throw;
    }
    return copy;
}

// The default for elements made with new; pooled classes override it to return to their pool.
// Either way the pointer must not be used afterwards.
void XMLElement::release()
{
    delete this;
}

// Only presence counts: an attribute set to an empty text passes.
void XMLElement::checkAttributes() const
{
    for (const AttributeRego& rego : attributeRegistrations())
        if (rego.required && !hasAttribute(rego.name))
            throw XMLException(String(u"XMLElement::checkAttributes, missing attribute ") + rego.name + u" in " +
                               m_name);
}

// Looks at this element's own slots and does not descend. A required list starts out empty and
// fails until a child is added, while a required single child made with its default fails only
// once that is removed.
void XMLElement::checkSubElements() const
{
    for (const auto& slot : m_registeredSubElements)
        if (slot.required && slot.instances.empty())
            throw XMLException(String(u"XMLElement::checkSubElements - required at least one ") +
                               slot.referenceName + u" in " + m_name);
}

// ---------------------------------------------------------------- registration

namespace {

// The number of slots elements of each name register, as last seen on this
// thread, remembered by the address of the name's shared copy. Elements of
// one class register the same slots, so each reserves the room it will fill
// and no more: a large file holds hundreds of thousands of them. A name not
// (or no longer) remembered gets room for four.
class SlotCounts
{
public:
    static size_t expected(const ElementName& name)
    {
        const Entry& entry = entryOf(name);
        // An unused entry has a null name, which matches no element, so it also answers four.
        return entry.name == &name.text() ? entry.count : 4;
    }
    static void seen(const ElementName& name, size_t count)
    {
        Entry& entry = entryOf(name);
        // A different name takes over the entry, while the same name keeps its highest count. With
        // seven slots, the first element grows from four to eight and leaves seven here; the next
        // reserves exactly seven.
        if (entry.name != &name.text() || entry.count < count) entry = {&name.text(), count};
    }

private:
    struct Entry
    {
        const String* name = nullptr;
        size_t count = 0;
    };
    static Entry& entryOf(const ElementName& name)
    {
        thread_local Entry entries[128];
        // Drops the low four address bits and keeps the next seven as the index: 0x1230 becomes
        // 0x123, or 291, and gives entry 35. Names whose addresses lie 2048 bytes apart share an
        // entry, which costs a wrong guess at the room but no error.
        return entries[(reinterpret_cast<std::uintptr_t>(&name.text()) >> 4) & 127];
    }
};

} // namespace

void XMLElement::reserveRegistration()
{
    // Acts on the first registration alone; afterwards the array has room and grows by itself when
    // full.
    if (m_registeredSubElements.capacity() == 0) m_registeredSubElements.reserve(SlotCounts::expected(m_name));
}

// The returned reference is for use right away, as the next registration may move all slots. A
// slot starts with contentSafe true and no child, even when it is required.
SubElementRego& XMLElement::registerSubElement(const ElementName& typeName, const ElementName& referenceName,
                                               ElementFactory factory, bool optional)
{
    reserveRegistration();
    m_registeredSubElements.push_back(
        SubElementRego{factory, typeName, referenceName, {}, !optional, false, false, true});
    SlotCounts::seen(m_name, m_registeredSubElements.size());
    return m_registeredSubElements.back();
}

void XMLElement::registerSubElementList(const ElementName& typeName, const ElementName& referenceName,
                                        ElementFactory factory, bool required)
{
    reserveRegistration();
    m_registeredSubElements.push_back(SubElementRego{factory, typeName, referenceName, {}, required, true, false, true});
    SlotCounts::seen(m_name, m_registeredSubElements.size());
}

// Made on first need, so an element without attributes carries just a null pointer. Code that only
// reads should use the const accessors, which answer with a shared empty list and allocate
// nothing.
XMLElement::Extras& XMLElement::extras()
{
    if (!m_extras) m_extras = std::make_unique<Extras>();
    return *m_extras;
}

std::vector<AttributeRego>& XMLElement::attributeRegistrations()
{
    return extras().attributeRegistrations;
}

const std::vector<AttributeRego>& XMLElement::attributeRegistrations() const
{
    static const std::vector<AttributeRego> none;
    return m_extras ? m_extras->attributeRegistrations : none;
}

// Registers the attribute as required, so checkAttributes throws until a value is set.
void XMLElement::registerAttribute(const String& name)
{
    attributeRegistrations().push_back(AttributeRego{name, true, true});
}

void XMLElement::markContentUnsafe(const String& referenceName)
{
    SubElementRego* slot = findSlot(referenceName);
    if (!slot)
        throw XMLException(String(u"XMLElement::markContentUnsafe - cant find referenceName ") + referenceName);
    slot->contentSafe = false;
}

// A registered attribute stays required and only loses its flag. One not yet registered is added
// as not required, so that marking it does not make checkAttributes demand it.
void XMLElement::markAttributeUnsafe(const String& name)
{
    for (AttributeRego& rego : attributeRegistrations()) {
        if (rego.name == name) {
            rego.safe = false;
            return;
        }
    }
    attributeRegistrations().push_back(AttributeRego{name, false, false});
}

bool XMLElement::isAttributeSafe(const String& name) const
{
    for (const AttributeRego& rego : attributeRegistrations())
        if (rego.name == name) return rego.safe;
    // An attribute nobody registered counts as safe, the same as one newly registered.
    return true;
}

bool XMLElement::isAttributeRequired(const String& name) const
{
    for (const AttributeRego& rego : attributeRegistrations())
        if (rego.name == name) return rego.required;
    return false;
}

// ---------------------------------------------------------------- children

SubElementRego* XMLElement::findSlot(const String& referenceName)
{
    // as_const selects the const overload; without it this would call itself forever. Casting
    // const away is sound because the slot belongs to this non-const element.
    return const_cast<SubElementRego*>(std::as_const(*this).findSlot(referenceName));
}

// The accessors pass the name's shared copy, found by its address alone; the
// texts are read only for a name given otherwise. Names are held once, so
// both ways find the same slot.
const SubElementRego* XMLElement::findSlot(const String& referenceName) const
{
    for (const auto& slot : m_registeredSubElements)
        if (&slot.referenceName.text() == &referenceName) return &slot;
    for (const auto& slot : m_registeredSubElements)
        if (slot.referenceName.text() == referenceName) return &slot;
    return nullptr;
}

// For callers that need the slot to exist: an unknown name throws and never yields null.
SubElementRego& XMLElement::findRego(const String& referenceName)
{
    SubElementRego* slot = findSlot(referenceName);
    if (!slot) throw XMLException(String(u"XMLElement::findRego: ") + referenceName);
    return *slot;
}

const SubElementRego& XMLElement::findRego(const String& referenceName) const
{
    const SubElementRego* slot = findSlot(referenceName);
    if (!slot) throw XMLException(String(u"XMLElement::findRego(2): ") + referenceName);
    return *slot;
}

// Takes ownership of the child. A list does not look for duplicates, so the same child must not be
// added twice, or it would be released twice.
void XMLElement::attachChild(SubElementRego& slot, XMLElement* child)
{
    // A single slot holds one child: the one it held is given up first.
    if (!slot.isList && !slot.instances.empty()) {
        // Putting back the child already held must change nothing: releasing it first would store
        // a dead pointer.
        if (slot.instances.size() == 1 && slot.instances.front() == child) return;
        for (XMLElement* old : slot.instances) old->release();
        slot.instances.clear();
    }
    child->m_parent = this;
    slot.instances.push_back(child);
}

// An unknown name throws before the child is taken, so the caller still owns it then.
XMLElement* XMLElement::addSubElement(XMLElement* child, const String& referenceName)
{
    attachChild(findRego(referenceName), child);
    return child;
}

// Skips the search by name. The slot must be one of this element's own, which is not checked.
XMLElement* XMLElement::addSubElement(XMLElement* child, SubElementRego& slot)
{
    attachChild(slot, child);
    return child;
}

XMLElement* XMLElement::subElement(const String& referenceName, unsigned index)
{
    SubElementRego& slot = findRego(referenceName);
    // Indexes count from 0, so an index equal to the count is refused. The message runs name and
    // index together: index 2 of "Date" ends in "Date2".
    if (index >= slot.instances.size())
        throw XMLException(String(u"XMLElement::subElement(2) :") + referenceName + String::fromLong(long(index)));
    return slot.instances[index];
}

const XMLElement* XMLElement::subElement(const String& referenceName, unsigned index) const
{
    const SubElementRego& slot = findRego(referenceName);
    if (index >= slot.instances.size())
        throw XMLException(String(u"XMLElement::subElement :") + referenceName + String::fromLong(long(index)));
    return slot.instances[index];
}

unsigned XMLElement::subElementCount(const String& referenceName) const
{
    return unsigned(findRego(referenceName).instances.size());
}

void XMLElement::removeSubElement(const String& referenceName, unsigned index)
{
    SubElementRego& slot = findRego(referenceName);
    if (index >= slot.instances.size())
        throw XMLException(String(u"XMLElement::removeSubElement: ") + referenceName +
                           String::fromLong(long(index)));
    XMLElement* child = slot.instances[index];
    // Taken out of the slot before its release, so the slot never lists a dead child. Later
    // children move down one place: after removing index 1 of three, the former index 2 is found
    // at 1.
    slot.instances.erase(slot.instances.begin() + index);
    child->release();
}

// Empties the slot whatever its kind and answers how many children went. A required slot is then
// refused by checkSubElements until it is filled again.
unsigned XMLElement::removeSubElements(const String& referenceName)
{
    SubElementRego& slot = findRego(referenceName);
    ChildList children;
    children.swap(slot.instances);
    for (XMLElement* child : children) child->release();
    // The list still has its now dead pointers, which are counted but not followed.
    return unsigned(children.size());
}

// The position is within the child's own slot, not among all children: the second child of a list
// gives 1 however many slots come before. The search is by address, so an equal copy is not found.
std::optional<unsigned> XMLElement::positionOf(const XMLElement* child) const
{
    for (const auto& slot : m_registeredSubElements) {
        const auto found = std::find(slot.instances.begin(), slot.instances.end(), child);
        if (found != slot.instances.end()) return unsigned(found - slot.instances.begin());
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- attributes

const XMLElement::Attributes& XMLElement::attributes() const
{
    static const Attributes none;
    return m_extras ? m_extras->attributes : none;
}

XMLElement::Attributes& XMLElement::ownAttributes()
{
    return extras().attributes;
}

// A missing attribute throws, so ask hasAttribute first where it may be absent.
String XMLElement::attribute(const String& name) const
{
    auto found = attributes().find(name);
    if (found == attributes().end())
        throw XMLException(String(u"XMLElement::attribute :") + name + u" in " + m_name);
    return found->second;
}

bool XMLElement::hasAttribute(const String& name) const
{
    return attributes().count(name) != 0;
}

// Adds or replaces the value; the name need not be registered.
void XMLElement::setAttribute(const String& name, const String& value)
{
    ownAttributes()[name] = value;
}

void XMLElement::removeAttribute(const String& name)
{
    // The registration stays, so removing a required attribute makes checkAttributes throw.
    if (m_extras) m_extras->attributes.erase(name);
}

// ---------------------------------------------------------------- text

void XMLElement::setValue(const String& text)
{
    // Text belongs to leaves: one registered slot is enough to refuse it, even if the slot holds
    // no child.
    if (!m_registeredSubElements.empty())
        throw XMLException(String(u"XMLElement::setValue: m_registeredSubElements.size() > 0 :") + m_name +
                           u" with value: " + text);
    m_value = text;
}

std::string XMLElement::valueUTF8() const
{
    return m_value.toUTF8();
}

// Format 0 is day/month/year, as XMLDate describes.
Date XMLElement::dateValue() const
{
    return Date(m_value, 0);
}

// Empty text reads as 0, so the caller cannot tell a value never set from a written zero.
long XMLElement::longValue() const
{
    return m_value.empty() ? 0 : m_value.toLong();
}

double XMLElement::doubleValue() const
{
    return m_value.empty() ? 0.0 : m_value.toDouble();
}

// ---------------------------------------------------------------- identity

std::uint32_t XMLElement::identity() const
{
    static std::atomic<std::uint32_t> given{0};
    // Zero stands for no number yet, and the count is raised before it is used, so the first
    // element asked gets 1. The number is given on demand, hence from a const method.
    if (m_identity == 0) m_identity = ++given;
    return m_identity;
}

// ---------------------------------------------------------------- reset

void XMLElement::reset()
{
    // A pooled element is handed out again after this, and must not pass for the one it was
    // before.
    m_identity = 0;
    if (m_extras) m_extras->attributes.clear();
    m_value.clear();
    for (auto& slot : m_registeredSubElements) {
        // Lists, required or not, and optional children go back to empty, as after registration. A
        // required single child is instead kept and reset in its turn, so the element can be used
        // again without running its constructor. Name, slots and attribute registrations stay.
        if (slot.isList || !slot.required) {
            ChildList children;
            children.swap(slot.instances);
            for (XMLElement* child : children) child->release();
        } else {
            for (XMLElement* child : slot.instances) child->reset();
        }
        slot.seen = false;
    }
}

} // namespace Korvel
