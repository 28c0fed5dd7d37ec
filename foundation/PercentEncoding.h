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
inline bool isUnreservedInURL(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

inline std::string encodeQueryValue(const std::string& utf8)
{
    std::string out;
    for (unsigned char byte : utf8) {
        if (isUnreservedInURL(byte)) out += char(byte);
        else appendPercentEscape(out, byte);
    }
    return out;
}

// An absolute path as a "file://" URL: its UTF-8 bytes with only letters,
// digits, "-._~" and the separators "/" unescaped, so no quote, blank, "#" or
// "?" in a folder's name can end the address or change what it names.
inline std::string fileURL(const std::string& absolutePath)
{
    std::string out = "file://";
    for (unsigned char byte : absolutePath) {
        if (isUnreservedInURL(byte) || byte == '/') out += char(byte);
        else appendPercentEscape(out, byte);
    }
    return out;
}

} // namespace Korvel
