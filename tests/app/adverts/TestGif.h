#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Korvel::Test {

// A picture written as GIF by this small encoder, which stores every pixel as
// a code of its own (clearing the table before it grows), so each field of
// the format can be set to what a test needs.
struct TestGif
{
    unsigned width = 1, height = 1;                 // the picture
    unsigned frameLeft = 0, frameTop = 0;           // the frame's place on it
    unsigned frameWidth = 0, frameHeight = 0;       // 0: as the picture
    std::vector<std::uint32_t> colours{0xFF000000}; // FXRGB values; padded to a power of two
    bool localColours = false;                      // in the frame instead of the picture
    std::vector<unsigned char> indices;             // the frame's pixels, row by row from the top
    bool interlaced = false;
    int transparent = -1;
    std::string version = "GIF89a";
    unsigned minimumCodeSize = 0; // 0: as the colour table needs

    std::vector<unsigned char> encode() const;
};

// A picture of one colour, the way the advertisement tests tell pictures apart by width.
std::vector<unsigned char> plainGif(unsigned width, unsigned height, std::uint32_t colour);

// The toolkit's own GIF writer (with real LZW compression) for the pixels.
std::vector<unsigned char> toolkitGif(const std::vector<std::uint32_t>& pixels, unsigned width, unsigned height);

} // namespace Korvel::Test
