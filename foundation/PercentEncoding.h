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

// The value of a hexadecimal digit in either case; -1 for any other character.
inline int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes with every "%" and two hexadecimal digits (either case) turned
// back into the byte they name; any other "%" stays as it stands.
inline std::string decodePercentEscapes(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            bytes += char(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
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
