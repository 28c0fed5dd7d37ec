/*
 * Reads the key's number once at construction; key() pairs it with the address of this very
 * object, so a copied key never points at another's text.
 */
#include "gui/table/RowKey.h"

#include "foundation/Exception.h"

namespace Korvel {

RowKey::RowKey(const String& text, const RowKeyLess& order) : String(text)
{
    try {
        m_number = order.key(*this).number;
    } catch (const Exception&) {
        m_readable = false;
    }
}

RowKeyLess::Key RowKey::key(const RowKeyLess& order) const
{
    if (!m_readable) return order.key(*this);
    return {m_number, this};
}

} // namespace Korvel
