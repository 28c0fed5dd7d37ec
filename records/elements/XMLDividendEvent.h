#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// One dividend received: paid in cash, or reinvested when DRPShares is not 0.
// A foreign dividend names its country and may carry the tax withheld.
class XMLDividendEvent : public XMLElement
{
public:
    XMLDividendEvent();
    ~XMLDividendEvent() override;

    static XMLElement* create();

    XMLElement* code();
    const XMLElement* code() const;
    XMLElement* receiveDate();
    const XMLElement* receiveDate() const;
    XMLElement* numHeld();
    const XMLElement* numHeld() const;
    XMLElement* rate();
    const XMLElement* rate() const;
    XMLElement* percentFranked();
    const XMLElement* percentFranked() const;
    XMLElement* drpShares();
    const XMLElement* drpShares() const;
    XMLElement* drpRate();
    const XMLElement* drpRate() const;
};

} // namespace Korvel
