// The vocabulary in which element classes declare their children.
#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"
#include "foundation/xml/XMLString.h"

#include <gtest/gtest.h>

using namespace Korvel;

namespace {

// Declares one slot of each kind in its constructor, so a test finds them all registered as soon
// as the object exists. Both tests read the outcome back through the slot's reference.
class Declared : public XMLElement
{
public:
    Declared() : XMLElement(heldShareTag)
    {
        registerRequiredText(*this, u"Code");
        registerRequiredChild(*this, dateTag, u"Bought", XMLDate::create);
        registerOptionalText(*this, u"Comment");
        registerOptionalChild(*this, constantTag, u"Limit", XMLConstant::create);
        // The closing flag makes the list required, yet unlike a required text or child it starts
        // empty: the table below expects 0 children for "Prices" and 1 for "Code".
        registerChildList(*this, constantTag, u"Prices", XMLConstant::create, true);
    }
};

} // namespace

TEST(ElementSlots, EachDeclarationMakesItsKindOfSlot)
{
    // One row for each registration in Declared; childrenAtOnce is the number of children the slot
    // holds before anything is appended.
    const struct
    {
        const char16_t* reference;
        const char16_t* tag;
        bool required, isList, contentSafe;
        unsigned childrenAtOnce;
    } cases[] = {
        {u"Code", u"String", true, false, false, 1},
        {u"Bought", u"Date", true, false, true, 1},
        {u"Comment", u"String", false, false, false, 0},
        {u"Limit", u"Constant", false, false, true, 0},
        {u"Prices", u"Constant", true, true, true, 0},
    };
    Declared element;
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.reference).toUTF8());
        const SubElementRego& slot = element.findRego(c.reference);
        EXPECT_EQ(slot.typeName, String(c.tag));
        EXPECT_EQ(slot.required, c.required);
        EXPECT_EQ(slot.isList, c.isList);
        EXPECT_EQ(slot.contentSafe, c.contentSafe);
        EXPECT_EQ(element.subElementCount(c.reference), c.childrenAtOnce);
    }
}

TEST(ElementSlots, ChildrenComeFromTheSlotsOwnFactoryInOrder)
{
    Declared element;
    XMLConstant* first = appendChild<XMLConstant>(element, u"Prices");
    XMLConstant* second = appendChild<XMLConstant>(element, u"Prices");
    EXPECT_EQ(first->name(), String(u"Constant"));
    EXPECT_EQ(childAs<XMLConstant>(element, u"Prices", 1), second);
    // The cast selects the read through a const element. "Bought" has a child without any append,
    // because a required child is made at registration.
    EXPECT_EQ(childAs<XMLDate>(static_cast<const XMLElement&>(element), u"Bought")->name(), String(u"Date"));
    // Positions count from 0, so the second price stands at 1.
    EXPECT_EQ(element.positionOf(second), 1u);
}
