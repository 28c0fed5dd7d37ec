#include "internet/interpreters/URLResolver.h"

#include "foundation/Exception.h"
#include "foundation/PercentEncoding.h"
#include "internet/locators/XMLURLLocator.h"
#include "internet/locators/XMLURLPart.h"

namespace Korvel {

namespace {

// Bytes with a meaning in a URL, and every byte that is not printable ASCII: a
// search text holding a line break or a blank can never split the request line.
bool needsEscape(unsigned char byte)
{
    if (byte < 0x21 || byte > 0x7E) return true;
    switch (byte) {
    case '"': case '#': case '$': case '%': case '&':
    case '+': case ',': case '/':
    case ':': case ';': case '<': case '=': case '>': case '?': case '@':
        return true;
    default:
        return false;
    }
}

} // namespace

URLResolver::URLResolver(const XMLURLLocator* locator) : m_locator(locator) {}

String URLResolver::escape(const String& value)
{
    std::string escaped;
    for (unsigned char byte : value.toNarrow()) {
        if (needsEscape(byte)) {
            appendPercentEscape(escaped, byte);
        } else {
            escaped += char(byte);
        }
    }
    return String(escaped);
}

URL URLResolver::operator()(const URLVariablesProvider& variables) const
{
    if (!m_locator) throw HTMLException(String(u"URLResolver::operator() - no locator"));
    String text;
    for (unsigned i = 0; i < m_locator->partCount(); ++i) {
        const XMLURLPart* part = m_locator->part(i);
        const URLVariableType type = part->variableType();
        if (type == URLVariableLiteral) text += part->value();
        else text += escape(variables.urlVariable(type));
    }
    return URL(text);
}

} // namespace Korvel
