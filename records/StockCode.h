#pragma once

#include "foundation/String.h"

namespace Korvel {

// A share code as the quote site writes it: the code proper, then optionally a
// "." and the market ("ABC.AX"). Only the first "." separates; later ones
// belong to the market. Nothing is trimmed, changed in case or checked.
class StockCode
{
public:
    StockCode(const String& code, const String& market);
    explicit StockCode(const String& fullCode);

    const String& code() const { return m_code; }
    const String& market() const { return m_market; }
    // The code, with "." and the market when there is a market.
    String fullCode() const;

private:
    String m_code;
    String m_market;
};

} // namespace Korvel
