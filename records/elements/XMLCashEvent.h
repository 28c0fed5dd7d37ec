#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// One movement of a portfolio's cash: its day, its amount, its kind (a
// CashEventType, which gives the direction) and the text shown for it. All
// four children always exist.
class XMLCashEvent : public XMLElement
{
public:
    XMLCashEvent();
    ~XMLCashEvent() override;

    static XMLElement* create();

    XMLElement* date();
    const XMLElement* date() const;
    XMLElement* description();
    const XMLElement* description() const;
    XMLElement* typeElement();
    const XMLElement* typeElement() const;
    // The kind, read afresh from the "Type" child each time.
    long type() const;
    void setType(long value);
    // A credit adds to the cash balance (types 1, 3, 4); any other type takes from it.
    bool isCredit() const;
    // Deposits and withdrawals (types 4, 5): money crossing the portfolio's boundary.
    bool isExternalFlow() const;
};

} // namespace Korvel
