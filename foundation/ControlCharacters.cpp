/*
 * Finds the C0 and C1 control characters and DEL in UTF-16 text, or replaces each with a question
 * mark, through one shared test.
 */
#include "foundation/ControlCharacters.h"

#include <algorithm>

namespace Korvel {

bool isControlCharacter(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

bool holdsControlCharacter(const String& text)
{
    return std::any_of(text.begin(), text.end(), isControlCharacter);
}

String withControlCharactersShown(String text)
{
    std::replace_if(text.begin(), text.end(), isControlCharacter, u'?');
    return text;
}

} // namespace Korvel
