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

// A text as the value of one URL query parameter: letters, digits and "-._~"
// stay, every other byte of its UTF-8 form is escaped, so a value can never end
// its parameter, start another one or cut the address short.
inline std::string encodeQueryValue(const std::string& utf8)
{
    std::string out;
    for (unsigned char byte : utf8) {
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) out += char(byte);
        else appendPercentEscape(out, byte);
    }
    return out;
}

} // namespace Korvel
