/*
 * Checks the decoding of named and numeric character references in HTML against a table of written
 * and expected texts. Unknown or incomplete references must come back unchanged, while numbers
 * that stand for no character become U+FFFD.
 */
#include "internet/html/CharacterReferences.h"

#include <gtest/gtest.h>

using namespace Korvel;

TEST(CharacterReferences, DecodeAsABrowserShowsThem)
{
    const struct { const char16_t* written; const char16_t* shown; } cases[] = {
        {u"AT&amp;T", u"AT&T"},
        {u"&lt;b&gt; &quot;x&quot; &apos;y&apos;", u"<b> \"x\" 'y'"},
        {u"A&nbsp;B", u"A\u00A0B"},
        {u"&#65;&#x42;&#X43;&#0000068;", u"ABCD"},
        {u"&#x1F4B0;", u"\U0001F4B0"},                            // beyond 16 bits: a surrogate pair
        {u"&#0;&#xD800;&#x110000;&#99999999999;", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // no character
        {u"AT&T", u"AT&T"},                                       // a bare "&"
        {u"&copy; &amp", u"&copy; &amp"},                         // unknown, or not ended
        {u"&#; &#x; &#12a; &;", u"&#; &#x; &#12a; &;"},           // no number
        {u"&&amp;;", u"&&;"},
        {u"", u""},
    };
    // The written text goes into the failure message as UTF-8, which tells the failing case apart.
    for (const auto& c : cases)
        EXPECT_EQ(decodeCharacterReferences(String(c.written)), String(c.shown)) << String(c.written).toUTF8();
}
