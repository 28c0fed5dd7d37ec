/*
 * Splits a full share code into code and market at its first point, and joins the two again.
 */
#include "records/StockCode.h"

namespace Korvel {

StockCode::StockCode(const String& code, const String& market) : m_code(code), m_market(market) {}

StockCode::StockCode(const String& fullCode)
{
    const size_t point = fullCode.find(u'.');
    if (point == String::npos) {
        m_code = fullCode;
        return;
    }
    m_code = fullCode.substr(0, point);
    m_market = fullCode.substr(point + 1);
}

String StockCode::fullCode() const
{
    // The point of "ABC." is not restored, as its market is empty.
    return m_market.empty() ? m_code : m_code + u"." + m_market;
}

} // namespace Korvel
