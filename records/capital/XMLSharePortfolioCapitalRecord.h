#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLDayCap;

// The root of a portfolio's capital records file: the portfolio's name and
// one record per day, in the order they were added (which is date order).
class XMLSharePortfolioCapitalRecord : public XMLElement
{
public:
    XMLSharePortfolioCapitalRecord();
    ~XMLSharePortfolioCapitalRecord() override;

    XMLElement* name();
    const XMLElement* name() const;
    unsigned dayCapCount() const;
    XMLDayCap* dayCap(unsigned index);
    const XMLDayCap* dayCap(unsigned index) const;
    // Releases the child and takes it out of the list.
    void removeDayCapAt(unsigned index);
    // A new, empty child appended at the end of the list.
    XMLDayCap* addDayCap();
    // Removes that very record, found by identity; one not in the list is ignored.
    void removeDayCap(XMLDayCap* dayCap);
};

} // namespace Korvel
