// The in-memory element model: registrations, children, attributes, text,
// reset, copies and the write-time checks.
#include "TestElements.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The XMLException message a call throws, or "no exception", in UTF-8 so that
// a failure shows it readably.
std::string failureOf(const std::function<void()>& call)
{
    // Only XMLException is turned into text. An exception of another type goes on to the calling
    // test, so it can't pass for an expected message.
    try {
        call();
    } catch (const XMLException& e) {
        return e.message.toUTF8();
    }
    return "no exception";
}

// Counts the children given up through release, as a pooled class would see them.
class CountedLeaf : public XMLElement
{
public:
    CountedLeaf() : XMLElement(stringTag) {}
    static XMLElement* create() { return new CountedLeaf; }
    // The element deletes itself here, so it has to come from new, as create does, and the pointer
    // is dead once the call returns.
    void release() override
    {
        ++released;
        delete this;
    }
    // The count belongs to the class, so it outlives the elements it counts. It also carries over
    // from test to test, which is why each test that reads it sets it to zero first.
    static int released;
};
int CountedLeaf::released = 0;

class CountedList : public XMLElement
{
public:
    CountedList() : XMLElement(heldSharesTag)
    {
        registerSubElementList(stringTag, u"Items", CountedLeaf::create, false);
        // Both slots take the same tag and the same factory and differ in how many children they
        // hold. This one starts empty: a default child would add one more release to the counts
        // the tests below expect.
        registerSubElement(stringTag, u"Single", CountedLeaf::create, true);
    }
};

// Adds a sale and sets only its buy date, which already has a default child to write into. The
// root owns the returned record, so the pointer is good until that sale is removed or the root
// goes. The cast holds because SaleRecord::create made the element.
SaleRecord* addSale(RecordsRoot& root, const char16_t* buyDate)
{
    auto* sale = static_cast<SaleRecord*>(root.addSubElement(SaleRecord::create(), u"Sales"));
    sale->subElement(u"BuyDate", 0)->setValue(buyDate);
    return sale;
}

} // namespace

TEST(XMLElementModel, ConstructorLeavesDefaultChildrenOfRequiredSingleSlots)
{
    SaleRecord sale;
    EXPECT_EQ(sale.name(), String(u"SellEvent"));
    EXPECT_EQ(sale.subElementCount(u"BuyDate"), 1u);
    EXPECT_EQ(sale.subElementCount(u"SellDate"), 1u);
    EXPECT_EQ(sale.subElementCount(u"Note"), 0u);
    EXPECT_EQ(sale.subElementCount(u"Splits"), 0u);
    EXPECT_TRUE(sale.findRego(u"BuyDate").required);
    EXPECT_FALSE(sale.findRego(u"Note").required);
    EXPECT_TRUE(sale.findRego(u"Splits").isList);
    EXPECT_FALSE(sale.findRego(u"Note").contentSafe);
    // A slot is looked up by its reference name, while the child keeps the name of its tag. That
    // lets BuyDate and SellDate both hold a Date element.
    EXPECT_EQ(sale.subElement(u"BuyDate", 0)->name(), String(u"Date"));
}

TEST(XMLElementModel, FailuresNameTheReferenceAndIndex)
{
    RecordsRoot root;
    addSale(root, u"1/1/2007");
    addSale(root, u"2/1/2007");
    addSale(root, u"3/1/2007");
    // The const reference selects the const overloads, whose messages differ from the others:
    // "subElement" without "(2)", and "findRego(2)" in place of "findRego".
    const RecordsRoot& constRoot = root;
    TextLeaf* stray = new TextLeaf;
    // The message joins the reference name and the index with nothing between them, so index 3 in
    // Sales reads "Sales3". With three sales the valid indexes are 0 to 2, which makes 3 the first
    // one past the end. The cases share one root that never gets a version attribute. The last
    // case builds a root of its own, because it needs one with no sales.
    const struct
    {
        std::function<void()> call;
        const char16_t* expected;
    } cases[] = {
        {[&] { root.subElement(u"Sales", 3); }, u"XMLElement::subElement(2) :Sales3"},
        {[&] { constRoot.subElement(u"Sales", 3); }, u"XMLElement::subElement :Sales3"},
        {[&] { root.subElement(u"Nope", 0); }, u"XMLElement::findRego: Nope"},
        {[&] { constRoot.subElement(u"Nope", 0); }, u"XMLElement::findRego(2): Nope"},
        {[&] { constRoot.subElementCount(u"Nope"); }, u"XMLElement::findRego(2): Nope"},
        {[&] { root.removeSubElement(u"Sales", 7); }, u"XMLElement::removeSubElement: Sales7"},
        {[&] { root.removeSubElement(u"Nope", 0); }, u"XMLElement::findRego: Nope"},
        {[&] { root.removeSubElements(u"Nope"); }, u"XMLElement::findRego: Nope"},
        {[&] { root.addSubElement(stray, u"Nope"); }, u"XMLElement::findRego: Nope"},
        {[&] { root.markContentUnsafe(u"Nope"); }, u"XMLElement::markContentUnsafe - cant find referenceName Nope"},
        {[&] { root.attribute(u"version"); }, u"XMLElement::attribute :version in Portfolios"},
        {[&] { root.setValue(u""); }, u"XMLElement::setValue: m_registeredSubElements.size() > 0 :Portfolios with value: "},
        {[&] { root.setValue(u"x"); }, u"XMLElement::setValue: m_registeredSubElements.size() > 0 :Portfolios with value: x"},
        {[&] { root.checkAttributes(); }, u"XMLElement::checkAttributes, missing attribute version in Portfolios"},
        {[&] { RecordsRoot().checkSubElements(); }, u"XMLElement::checkSubElements - required at least one Sales in Portfolios"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.call), String(c.expected).toUTF8());
    // A failed operation leaves the tree as it was; the unattached child stays the caller's.
    EXPECT_EQ(root.subElementCount(u"Sales"), 3u);
    // An element with registered children refuses text, even an empty one, and neither refused
    // call left anything behind.
    EXPECT_TRUE(root.value().empty());
    delete stray;
}

// Children are found by identity, and each slot counts from zero: the split is at 0 although two
// sales were added before it. A null pointer or an element held elsewhere gives an empty optional
// and no exception.
TEST(XMLElementModel, PositionOfAChildIsItsIndexWithinTheSlotThatHoldsIt)
{
    RecordsRoot root;
    SaleRecord* first = addSale(root, u"1/1/2007");
    SaleRecord* second = addSale(root, u"2/1/2007");
    XMLElement* split = root.addSubElement(SplitRecord::create(), u"Splits");
    SaleRecord stranger;

    EXPECT_EQ(root.positionOf(first), 0u);
    EXPECT_EQ(root.positionOf(second), 1u);
    EXPECT_EQ(root.positionOf(split), 0u);
    EXPECT_EQ(root.positionOf(&stranger), std::nullopt);
    EXPECT_EQ(root.positionOf(second->subElement(u"BuyDate", 0)), std::nullopt); // a grandchild is not held
    EXPECT_EQ(root.positionOf(nullptr), std::nullopt);

    // The root gives up the first sale here, so that pointer must not be used again. The second
    // sale moves from position 1 to 0.
    root.removeSubElement(u"Sales", 0);
    EXPECT_EQ(root.positionOf(second), 0u);
}

TEST(XMLElementModel, AddingToASingleSlotReplacesItsChild)
{
    CountedList list;
    // Zeroed after the list is built, so that only the additions below are counted. The first
    // fills an empty slot and releases nothing; the second pushes out the first child and makes
    // the count 1.
    CountedLeaf::released = 0;
    list.addSubElement(CountedLeaf::create(), u"Single");
    XMLElement* second = list.addSubElement(CountedLeaf::create(), u"Single");
    EXPECT_EQ(CountedLeaf::released, 1);
    ASSERT_EQ(list.subElementCount(u"Single"), 1u);
    EXPECT_EQ(list.subElement(u"Single", 0), second);
    // Replacing without comparing the pointers would release the very child being stored and leave
    // the slot with a dead pointer.
    list.addSubElement(second, u"Single"); // the same child again changes nothing
    EXPECT_EQ(CountedLeaf::released, 1);
    EXPECT_EQ(list.subElement(u"Single", 0), second);
}

// The releases add up to 6: one for the single removal, three when the list is emptied, and two
// when the destructor runs.
TEST(XMLElementModel, ChildrenLeaveOnlyThroughRelease)
{
    CountedLeaf::released = 0;
    {
        // The inner block ends the list's life before the last check, so the destructor's releases
        // can be counted.
        CountedList list;
        // The children hold the texts 0 to 3. Once index 1 is removed, 0, 2 and 3 are left, so
        // index 1 then reads "2".
        for (int i = 0; i < 4; ++i) list.addSubElement(CountedLeaf::create(), u"Items")->setValue(String::fromLong(i));
        list.removeSubElement(u"Items", 1);
        EXPECT_EQ(CountedLeaf::released, 1);
        ASSERT_EQ(list.subElementCount(u"Items"), 3u);
        EXPECT_EQ(list.subElement(u"Items", 1)->value(), String(u"2")); // later children move up
        EXPECT_EQ(list.removeSubElements(u"Items"), 3u);
        EXPECT_EQ(CountedLeaf::released, 4);
        list.addSubElement(CountedLeaf::create(), u"Items");
        list.addSubElement(CountedLeaf::create(), u"Single");
    }
    EXPECT_EQ(CountedLeaf::released, 6); // the destructor releases what is left
}

TEST(XMLElementModel, LeafTextAndNumbers)
{
    NumberLeaf leaf;
    // A leaf that was never given text reads as zero and doesn't throw.
    EXPECT_EQ(leaf.longValue(), 0);
    EXPECT_EQ(leaf.doubleValue(), 0.0);
    leaf.setValue(u"");
    // Reading "2.5" as a long drops the fraction and gives 2. The comma in "1,234" is taken as a
    // grouping mark, so the number doesn't end at it.
    const struct
    {
        const char16_t* text;
        long asLong;
        double asDouble;
    } cases[] = {{u"12", 12, 12.0}, {u"-3", -3, -3.0}, {u"2.5", 2, 2.5}, {u"1,234", 1234, 1234.0}};
    for (const auto& c : cases) {
        leaf.setValue(c.text);
        EXPECT_EQ(leaf.longValue(), c.asLong);
        EXPECT_DOUBLE_EQ(leaf.doubleValue(), c.asDouble);
    }
    leaf.setValue(u"caf\u00e9");
    EXPECT_EQ(leaf.valueUTF8(), "caf\xc3\xa9");

    leaf.setValue(u"1/3/2006");
    // The text puts the day first, so 1/3/2006 is 1 March. The Date constructor takes year, month
    // and day.
    EXPECT_EQ(leaf.dateValue(), Date(2006, 3, 1));
    leaf.setValue(u"");
    // Empty text has no date to fall back on, unlike the zero an unset leaf gives as a number.
    EXPECT_THROW(leaf.dateValue(), Exception);
}

TEST(XMLElementModel, Attributes)
{
    RecordsRoot root;
    EXPECT_FALSE(root.hasAttribute(u"version"));
    root.setAttribute(u"version", u"1");
    root.setAttribute(u"version", u"2");
    EXPECT_EQ(root.attribute(u"version"), String(u"2"));
    // Removing an attribute that isn't there does nothing, so callers needn't ask first.
    root.removeAttribute(u"absent");
    root.removeAttribute(u"version");
    EXPECT_FALSE(root.hasAttribute(u"version"));

    // What is registered about an attribute doesn't depend on its being present: version has just
    // been removed and is still required. A name nobody registered counts as not required and as
    // safe.
    EXPECT_TRUE(root.isAttributeRequired(u"version"));
    EXPECT_TRUE(root.isAttributeSafe(u"version"));
    EXPECT_FALSE(root.isAttributeRequired(u"other"));
    EXPECT_TRUE(root.isAttributeSafe(u"other"));
    // Marking changes one flag of the existing registration and leaves the required flag as it
    // was.
    root.markAttributeUnsafe(u"version");
    EXPECT_FALSE(root.isAttributeSafe(u"version"));
    EXPECT_TRUE(root.isAttributeRequired(u"version"));

    // An unregistered name is registered unsafe but not required.
    SplitRecord split;
    split.markAttributeUnsafe(u"note");
    EXPECT_FALSE(split.isAttributeSafe(u"note"));
    EXPECT_FALSE(split.isAttributeRequired(u"note"));
    // The note attribute is registered but absent. The check passes because it reports only
    // required ones.
    EXPECT_NO_THROW(split.checkAttributes());
}

TEST(XMLElementModel, ResetReturnsARecordToItsConstructedState)
{
    SaleRecord sale;
    sale.subElement(u"BuyDate", 0)->setValue(u"1/2/2007");
    sale.addSubElement(TextLeaf::create(), u"Note")->setValue(u"n");
    sale.addSubElement(SplitRecord::create(), u"Splits");
    sale.setAttribute(u"a", u"b");
    sale.findRego(u"BuyDate").seen = true;
    sale.setContentUnsafe();
    // Kept to show that reset empties this same default child and doesn't put a new one in its
    // place.
    XMLElement* buyDate = sale.subElement(u"BuyDate", 0);

    sale.reset();
    EXPECT_FALSE(sale.hasAttribute(u"a"));
    EXPECT_EQ(sale.subElementCount(u"Note"), 0u);
    EXPECT_EQ(sale.subElementCount(u"Splits"), 0u);
    ASSERT_EQ(sale.subElementCount(u"BuyDate"), 1u);
    EXPECT_EQ(sale.subElement(u"BuyDate", 0), buyDate); // kept, emptied
    EXPECT_TRUE(buyDate->value().empty());
    EXPECT_FALSE(sale.findRego(u"BuyDate").seen);
    // Reset clears contents and the seen mark, but not what was declared about safety. The element
    // stays marked unsafe, and Note's registration has the value it was constructed with.
    EXPECT_FALSE(sale.isContentSafe());
    EXPECT_FALSE(sale.findRego(u"Note").contentSafe);

    TextLeaf empty;
    empty.reset();
    EXPECT_EQ(written(empty), "<String/>");
}

TEST(XMLElementModel, CloneIsDeepAndOwnsItsChildren)
{
    RecordsRoot root;
    root.setAttribute(u"version", u"3");
    for (const char16_t* date : {u"1/1/2007", u"2/1/2007", u"3/1/2007"}) addSale(root, date);

    // The factory makes the new top element. The copy belongs to the caller, who gives it up
    // through release at the end.
    XMLElement* copy = root.clone(RecordsRoot::create);
    ASSERT_EQ(copy->subElementCount(u"Sales"), 3u);
    EXPECT_EQ(copy->attribute(u"version"), String(u"3"));
    // Equal output shows that the contents match, and the differing pointers on the next line show
    // that no child is shared.
    EXPECT_EQ(written(*copy), written(root));
    for (unsigned i = 0; i < 3; ++i) EXPECT_NE(copy->subElement(u"Sales", i), root.subElement(u"Sales", i));

    // One change deep in the copy and one to its list of children. If either level were shared,
    // the original would show it.
    copy->subElement(u"Sales", 0)->subElement(u"BuyDate", 0)->setValue(u"9/9/2009");
    copy->removeSubElement(u"Sales", 2);
    EXPECT_EQ(root.subElement(u"Sales", 0)->subElement(u"BuyDate", 0)->value(), String(u"1/1/2007"));
    EXPECT_EQ(root.subElementCount(u"Sales"), 3u);
    copy->release();
}

TEST(XMLElementModel, AssignmentKeepsTheTargetsPlaceInItsTree)
{
    RecordsRoot root;
    root.setAttribute(u"version", u"1");
    addSale(root, u"1/1/2007");
    SaleRecord* target = static_cast<SaleRecord*>(root.subElement(u"Sales", 0));
    SaleRecord source;
    source.subElement(u"BuyDate", 0)->setValue(u"5/3/2007");
    source.addSubElement(TextLeaf::create(), u"Note")->setValue(u"copied");

    *target = source;
    // Assignment replaces the contents of the record and not the object, so the parent's pointer
    // to it still holds.
    EXPECT_EQ(root.subElement(u"Sales", 0), target);
    // The first Date is the buy date from the source. The second is the source's empty sell date,
    // written as a closed tag, and the note follows as a String.
    EXPECT_EQ(written(root), "<Portfolios version=\"1\"><SellEvent><Date>5/3/2007</Date><Date/>"
                             "<String>copied</String></SellEvent></Portfolios>");

}

// Attributes, their registrations and the reader an element made for its own
// reads are kept apart from the rest: assignment takes the first two from the
// source, even when it has none, and the target keeps its reader.
TEST(XMLElementModel, AssignmentTakesTheSourcesAttributesAndTheTargetReadsAgain)
{
    SplitRecord target;
    target.decodeBuffer("<SplitAdjustment id=\"1\" note=\"n\"><Date>5/3/2007</Date></SplitAdjustment>");
    target.markAttributeUnsafe(u"note");
    ASSERT_TRUE(target.hasAttribute(u"id"));

    const SplitRecord source;
    target = source;
    EXPECT_FALSE(target.hasAttribute(u"id"));
    EXPECT_FALSE(target.hasAttribute(u"note"));
    // The source has no registration for note, so the target loses its own and the name falls back
    // to the default for unregistered names.
    EXPECT_TRUE(target.isAttributeSafe(u"note"));
    EXPECT_TRUE(target.subElement(u"StartDate", 0)->value().empty());

    // A second read works on the same object, so the assignment didn't take away or replace what
    // the target reads with.
    target.decodeBuffer("<SplitAdjustment id=\"2\"><Date>6/3/2007</Date></SplitAdjustment>");
    EXPECT_EQ(target.attribute(u"id"), String(u"2"));
    EXPECT_EQ(target.subElement(u"StartDate", 0)->value(), String(u"6/3/2007"));

    SplitRecord withAttributes;
    withAttributes.setAttribute(u"id", u"3");
    SplitRecord plain;
    plain = withAttributes;
    EXPECT_EQ(plain.attribute(u"id"), String(u"3"));
}

TEST(XMLElementModel, AnAssignedDefaultChildIsStillFilledInPlaceWhenRead)
{
    SplitRecord split;
    XMLElement* startDate = split.subElement(u"StartDate", 0);
    DateLeaf other;
    other.setValue(u"1/1/2001");
    *startDate = other;
    // Empties the date child but keeps the object, so the next read has an existing child to fill.
    split.reset();
    // The date child must hand the reader back to its parent, or "Constant" would reach it.
    split.decodeBuffer("<SplitAdjustment><Date>5/3/2007</Date><Constant>2</Constant></SplitAdjustment>");
    EXPECT_EQ(split.subElement(u"StartDate", 0), startDate);
    EXPECT_EQ(startDate->value(), String(u"5/3/2007"));
    // The Constant tag lands in the Factor slot: children are read by tag and fetched by reference
    // name.
    EXPECT_EQ(split.subElement(u"Factor", 0)->value(), String(u"2"));
}

TEST(XMLElementModel, AssignmentAcrossGenerationsOfOneTree)
{
    RecordsRoot root;
    root.setAttribute(u"version", u"1");
    SaleRecord* sale = addSale(root, u"1/1/2007");
    sale->addSubElement(SplitRecord::create(), u"Splits");
    XMLElement* split = sale->subElement(u"Splits", 0);

    *split = *sale; // an ancestor into its descendant
    // The tag name is part of what is assigned, so the split now calls itself a SellEvent although
    // its C++ type is unchanged.
    EXPECT_EQ(split->name(), String(u"SellEvent"));
    EXPECT_EQ(split->subElement(u"BuyDate", 0)->value(), String(u"1/1/2007"));
    // The source holds the target, so its children must be copied before the target changes. The
    // one split found here is a copy of the split as it was before the assignment.
    EXPECT_EQ(split->subElementCount(u"Splits"), 1u);

    // The cast selects the assignment of the base class, because the right side is known only as
    // an XMLElement. The contents must be copied out before the old children are released, since
    // the source is one of them.
    static_cast<XMLElement&>(*sale) = *split; // a descendant into its ancestor, which releases the source on the way
    EXPECT_EQ(root.subElement(u"Sales", 0), sale);
    EXPECT_EQ(sale->subElementCount(u"Splits"), 1u);

    *sale = *sale;
    // Clearing the target before copying would leave no splits here.
    EXPECT_EQ(sale->subElementCount(u"Splits"), 1u);
}

TEST(XMLElementModel, CopyConstructorMakesAFreeStandingCopy)
{
    RecordsRoot root;
    SaleRecord* sale = addSale(root, u"1/1/2007");
    // The copy lives on the stack and no root holds it. It has its own date child, so each side
    // keeps its own text.
    SaleRecord copy(*sale);
    copy.subElement(u"BuyDate", 0)->setValue(u"2/2/2002");
    EXPECT_EQ(sale->subElement(u"BuyDate", 0)->value(), String(u"1/1/2007"));
    EXPECT_EQ(copy.subElement(u"BuyDate", 0)->value(), String(u"2/2/2002"));
}
