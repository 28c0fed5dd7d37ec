/*
 * Keeps the tree for one portfolio's capital: a name text and a list of day records filed under
 * the reference name "DayCaps". The constructor registers both slots, and the methods reach them
 * by the same reference names, so a method and its registration must change together. The list is
 * read by index, grown at its end and cut either by index or by pointer.
 */
#include "records/capital/XMLSharePortfolioCapitalRecord.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "foundation/xml/XMLString.h"
#include "records/capital/XMLDayCap.h"

namespace Korvel {

namespace {

const ElementName dayCapsRef(u"DayCaps");

} // namespace

XMLSharePortfolioCapitalRecord::XMLSharePortfolioCapitalRecord() : XMLElement(sharePortfolioCapitalRecordTag)
{
    registerRequiredText(*this, nameRef);
    registerChildList(*this, dayCapTag, dayCapsRef, XMLDayCap::create, false);
}

XMLSharePortfolioCapitalRecord::~XMLSharePortfolioCapitalRecord() = default;

XMLElement* XMLSharePortfolioCapitalRecord::name()
{
    return subElement(nameRef, 0);
}

const XMLElement* XMLSharePortfolioCapitalRecord::name() const
{
    return subElement(nameRef, 0);
}

unsigned XMLSharePortfolioCapitalRecord::dayCapCount() const
{
    return subElementCount(dayCapsRef);
}

XMLDayCap* XMLSharePortfolioCapitalRecord::dayCap(unsigned index)
{
    return childAs<XMLDayCap>(*this, dayCapsRef, index);
}

const XMLDayCap* XMLSharePortfolioCapitalRecord::dayCap(unsigned index) const
{
    return childAs<XMLDayCap>(*this, dayCapsRef, index);
}

void XMLSharePortfolioCapitalRecord::removeDayCapAt(unsigned index)
{
    removeSubElement(dayCapsRef, index);
}

XMLDayCap* XMLSharePortfolioCapitalRecord::addDayCap()
{
    return appendChild<XMLDayCap>(*this, dayCapsRef);
}

void XMLSharePortfolioCapitalRecord::removeDayCap(XMLDayCap* dayCap)
{
    // Records go from the end of the list (later days) far more often than from its start.
    const unsigned count = dayCapCount();
    // The test comes before the decrement, so the unsigned index never wraps inside the body: a
    // count of 3 visits 2, 1, 0, and an empty list visits nothing.
    for (unsigned index = count; index-- > 0;) {
        if (subElement(dayCapsRef, index) == dayCap) {
            // The search must end here, since the list has just changed and the pointer no longer
            // belongs to the caller.
            removeDayCapAt(index);
            return;
        }
    }
}

} // namespace Korvel
