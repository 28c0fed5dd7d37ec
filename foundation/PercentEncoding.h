#pragma once

#include <string>

namespace Korvel {

// Appends the byte as "%" and two upper-case hexadecimal digits, the one form
// the system writes wherever a byte must not stand as it is (URLs, request
// paths, settings names).
inline void appendPercentEscape(std::string& out, unsigned char byte)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    out += '%';
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0x0F];
}

} // namespace Korvel
