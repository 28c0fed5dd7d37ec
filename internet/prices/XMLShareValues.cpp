/*
 * Holds one code's days as a child list, filled in one of two ways: addValue appends days that
 * stay, while decodeDays streams a file and ends with the list empty. While it streams, m_dayRead
 * and m_days are set, and startElement takes that as the sign to hand over finished days before
 * the next child begins.
 */
#include "internet/prices/XMLShareValues.h"

#include "internet/prices/XMLShareValue.h"
#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"

namespace Korvel {

namespace {

const ElementName valuesRef(u"Values");
const String isBadAttribute(u"IsBad");
const String isBadValue(u"true");

} // namespace

XMLShareValues::XMLShareValues() : XMLElement(shareValuesTag)
{
    registerRequiredText(*this, codeRef);
    registerChildList(*this, shareValueTag, valuesRef, XMLShareValue::create, false);
}

XMLShareValues::~XMLShareValues() = default;

XMLElement* XMLShareValues::code()
{
    return subElement(codeRef, 0);
}

const XMLElement* XMLShareValues::code() const
{
    return subElement(codeRef, 0);
}

unsigned XMLShareValues::valueCount() const
{
    return subElementCount(valuesRef);
}

const XMLShareValue* XMLShareValues::value(unsigned index) const
{
    return childAs<XMLShareValue>(*this, valuesRef, index);
}

XMLShareValue* XMLShareValues::addValue()
{
    return appendChild<XMLShareValue>(*this, valuesRef);
}

// Only the exact text counts: "TRUE" or "1" leave the code listed.
bool XMLShareValues::isBad() const
{
    return hasAttribute(isBadAttribute) && attribute(isBadAttribute) == isBadValue;
}

void XMLShareValues::decodeDays(const String& path, const std::function<void(const XMLShareValue&)>& dayRead)
{
    // Clears both pointers on every way out, a throw from the parser or from dayRead included.
    // Left set, m_dayRead would outlive the function it points to, and a later plain decode would
    // try to hand its days over.
    struct HandOverWhileReading
    {
        XMLShareValues& root;
        ~HandOverWhileReading()
        {
            root.m_dayRead = nullptr;
            root.m_days = nullptr;
        }
    } reading{*this};
    m_dayRead = &dayRead;
    m_days = &findRego(valuesRef).instances;
    decodeFile(path);
    // No further child starts after it, so startElement has had no chance to hand it over.
    handOverDays(); // the last day read
}

// A new child starts only after the one before it has ended: that one is complete.
void XMLShareValues::startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                                  const xercesc::Attributes& attrs)
{
    if (m_dayRead) handOverDays();
    XMLElement::startElement(uri, localname, qname, attrs);
}

void XMLShareValues::handOverDays()
{
    while (!m_days->empty()) {
        XMLElement* day = m_days->back();
        (*m_dayRead)(*static_cast<const XMLShareValue*>(day));
        // The day stays in the list while dayRead runs, so a throw leaves it with the root. It
        // leaves the list before its release, so the list never points at an element already back
        // in the pool.
        m_days->pop_back();
        day->release();
    }
}

void XMLShareValues::setBad(bool bad)
{
    if (bad)
        setAttribute(isBadAttribute, isBadValue);
    else
        removeAttribute(isBadAttribute);
}

} // namespace Korvel
