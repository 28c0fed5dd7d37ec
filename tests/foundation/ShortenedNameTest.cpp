// Names kept within a byte limit, cut where a character or an escape begins.
#include "foundation/ShortenedName.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korvel;

namespace {

// Three bytes long, so a cut can fall after its first or its second byte.
const std::string euro = "\xe2\x82\xac";

// Walks from lead byte to lead byte and checks that each character has all its continuation bytes.
// It looks at lengths and byte patterns, which a cut in the wrong place would break, not at the
// code points themselves.
bool isCompleteUTF8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // 0xE2 gives 3, for example. A continuation byte such as 0x82 gives 0, because no
        // character can begin with it.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

} // namespace

TEST(ShortenedNameTest, CutsWhereACharacterOrAnEscapeBegins)
{
    // With 40 bytes at most, 23 bytes of the name are kept before "~" and the 16 hash digits.
    const struct
    {
        const char* what;
        std::string name;
        // What must stand before the "~", or the whole name when it fits. With 22 letters and then
        // a euro sign, a cut at 23 would keep one byte of the three, so 22 bytes are kept; with 20
        // letters the sign ends exactly at 23 and stays.
        std::string kept;
    } cases[] = {
        {"fits exactly", std::string(40, 'a'), std::string(40, 'a')},
        {"one byte over", std::string(41, 'a'), std::string(23, 'a')},
        {"a euro sign across the cut", std::string(22, 'a') + euro + "bbbbbbbbbbbbbbbbbbbbb", std::string(22, 'a')},
        {"a euro sign ending at the cut", std::string(20, 'a') + euro + "bbbbbbbbbbbbbbbbbbbbb",
         std::string(20, 'a') + euro},
        {"an escape cut after its %", std::string(22, 'a') + "%2Fbbbbbbbbbbbbbbbbbbbbb", std::string(22, 'a')},
        {"an escape cut after its first digit", std::string(21, 'a') + "%2Fbbbbbbbbbbbbbbbbbbbb",
         std::string(21, 'a')},
        {"an escape ending at the cut", std::string(20, 'a') + "%2Fbbbbbbbbbbbbbbbbbbbbbbbb",
         std::string(20, 'a') + "%2F"},
    };
    for (const auto& c : cases) {
        const std::string shortened = shortenedName(c.name, 40);
        EXPECT_LE(shortened.size(), 40u) << c.what;
        EXPECT_TRUE(isCompleteUTF8(shortened)) << c.what;
        if (c.name.size() <= 40) {
            EXPECT_EQ(shortened, c.name) << c.what;
        } else {
            // The 17 are "~" and 16 digits, so stepping back from a split character gives 22 + 17
            // = 39 bytes, less than the limit. A wrong size ends the test here, before the lines
            // below index into the text.
            ASSERT_EQ(shortened.size(), c.kept.size() + 17) << c.what;
            EXPECT_EQ(shortened.substr(0, c.kept.size()), c.kept) << c.what;
            EXPECT_EQ(shortened[c.kept.size()], '~') << c.what;
            EXPECT_EQ(shortened.find_first_not_of("0123456789abcdef", c.kept.size() + 1), std::string::npos)
                << c.what;
        }
    }
}

TEST(ShortenedNameTest, TheHashKeepsLongNamesApartAndNeverChanges)
{
    const std::string common(300, 'a');
    // The names differ in their 301st character, far past the 238 bytes that 255 leaves for the
    // name, so the hash alone can tell them apart.
    EXPECT_NE(shortenedName(common + "1", 255), shortenedName(common + "2", 255));
    EXPECT_EQ(shortenedName(common + "1", 255), shortenedName(common + "1", 255));
    // Stored names rely on it: the same name gives the same hash in every build and run.
    EXPECT_EQ(shortenedName(common, 40), std::string(23, 'a') + "~ee7717eba7a17e21");
}
