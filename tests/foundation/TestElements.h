#pragma once

// Small element classes shaped like the system's record files, for the tests of
// the element framework.
#include "foundation/xml/XMLElement.h"

#include <sstream>
#include <string>

namespace Korvel::Test {

// A leaf of any tag: only text.
template <const ElementName& Tag>
class LeafElement : public XMLElement
{
public:
    LeafElement() : XMLElement(Tag) {}
    static XMLElement* create() { return new LeafElement; }
};

using TextLeaf = LeafElement<stringTag>;
using DateLeaf = LeafElement<dateTag>;
using NumberLeaf = LeafElement<constantTag>;

// Two required single slots of different tags, both with default children.
class SplitRecord : public XMLElement
{
public:
    SplitRecord() : XMLElement(splitAdjustmentTag)
    {
        registerSubElement(dateTag, u"StartDate", DateLeaf::create, false);
        addSubElement(DateLeaf::create(), u"StartDate");
        registerSubElement(constantTag, u"Factor", NumberLeaf::create, false);
        addSubElement(NumberLeaf::create(), u"Factor");
    }
    static XMLElement* create() { return new SplitRecord; }
};

// Two required single slots of the same tag, an optional unsafe note and a
// list of split records.
class SaleRecord : public XMLElement
{
public:
    SaleRecord() : XMLElement(sellEventTag)
    {
        registerSubElement(dateTag, u"BuyDate", DateLeaf::create, false);
        addSubElement(DateLeaf::create(), u"BuyDate");
        registerSubElement(dateTag, u"SellDate", DateLeaf::create, false);
        addSubElement(DateLeaf::create(), u"SellDate");
        registerSubElement(stringTag, u"Note", TextLeaf::create, true);
        markContentUnsafe(u"Note");
        registerSubElementList(splitAdjustmentTag, u"Splits", SplitRecord::create, false);
    }
    static XMLElement* create() { return new SaleRecord; }
};

// A root with an optional safe name, a required list of sales and a list of
// split records, carrying the required attribute "version".
class RecordsRoot : public XMLElement
{
public:
    RecordsRoot() : XMLElement(portfoliosTag)
    {
        registerSubElement(stringTag, u"Name", TextLeaf::create, true);
        registerSubElementList(sellEventTag, u"Sales", SaleRecord::create, true);
        registerSubElementList(splitAdjustmentTag, u"Splits", SplitRecord::create, false);
        registerAttribute(u"version");
    }
    static XMLElement* create() { return new RecordsRoot; }
};

// A record with no children at all, as an empty holdings list is written.
class EmptyRecord : public XMLElement
{
public:
    EmptyRecord() : XMLElement(heldSharesTag)
    {
        registerSubElementList(heldShareTag, u"HeldShares", TextLeaf::create, false);
    }
    static XMLElement* create() { return new EmptyRecord; }
};

// The text the element writes.
inline std::string written(XMLElement& element)
{
    std::ostringstream out;
    element.writeElement(out);
    return out.str();
}

} // namespace Korvel::Test
