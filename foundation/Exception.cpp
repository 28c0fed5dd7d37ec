/*
 * Formats a fault's number and address as hexadecimal, zero-padded to at least eight digits each.
 */
#include "foundation/Exception.h"

#include <cstdio>

namespace Korvel {

String C_Exception::faultMessage(unsigned code, unsigned long address)
{
    char text[96];
    std::snprintf(text, sizeof text, "C Exception number 0x%.8X was thrown from 0x%.8lX", code, address);
    return String(text);
}

} // namespace Korvel
