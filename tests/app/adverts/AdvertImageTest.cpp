/*
 * Feeds GIF data to AdvertImage::decode and compares the pixels, or the message of the exception,
 * with what is expected. The data comes from three sources: the toolkit's own writer for realistic
 * compressed pictures, TestGif for frames laid out by hand, and raw bytes for broken headers.
 * Later tests cut a picture at each length and damage one at random, where the decoder may either
 * refuse or give a picture within its limits.
 */
#include "app/adverts/AdvertImage.h"
#include "foundation/Exception.h"
#include "support/FailureText.h"

#include "TestGif.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <random>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Differs from each colour used in the pictures, so a pixel that shows the background can be told
// apart.
const std::uint32_t background = FXRGB(1, 2, 3);
const std::uint32_t red = FXRGB(255, 0, 0), green = FXRGB(0, 255, 0), blue = FXRGB(0, 0, 255);

// A picture with runs and noise, so the toolkit's writer uses long table
// strings as well as single pixels.
std::vector<std::uint32_t> testPixels(unsigned width, unsigned height, unsigned colours, unsigned seed)
{
    // The same seed gives the same picture in each run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels;
    // Opaque and never black: the toolkit's reader shows black as transparent.
    auto colourOf = [](unsigned index) { return FXRGB(index, 255 - index, 128); };
    std::uint32_t colour = colourOf(0);
    for (unsigned i = 0; i < width * height; ++i) {
        // A colour is drawn for about one pixel in four, so the same colour often runs on for
        // several pixels. At most 256 colours may be asked for, since 255 - index would go below
        // zero beyond that.
        if (random() % 4 == 0) colour = colourOf(unsigned(random() % colours));
        pixels.push_back(colour);
    }
    return pixels;
}

// The toolkit's reader, for comparison.
std::vector<std::uint32_t> toolkitPixels(std::vector<unsigned char> gif, unsigned& width, unsigned& height)
{
    // The stream reads straight from the vector's memory, so gif must live until loading is done.
    // It is taken by value because open() wants a pointer it could write through.
    FX::FXMemoryStream stream;
    stream.open(FX::FXStreamLoad, gif.size(), gif.data());
    FX::FXColor* data = nullptr;
    FX::FXint w = 0, h = 0;
    EXPECT_TRUE(FX::fxloadGIF(stream, data, w, h));
    std::vector<std::uint32_t> pixels(data, data + size_t(w) * size_t(h));
    // The toolkit allocates the pixels and leaves freeing them to the caller, so they are copied
    // first.
    FXFREE(&data);
    width = unsigned(w);
    height = unsigned(h);
    return pixels;
}

// The toolkit's reader gives the colour of the picture's background index no
// opacity; the colours themselves must agree.
std::vector<std::uint32_t> colourOnly(std::vector<std::uint32_t> pixels)
{
    // The top byte holds the opacity: 0xFF8000FF becomes 0x008000FF.
    for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
    return pixels;
}

// Gives the message of the refusal, so that a case can check why a picture was refused and not
// just that it was.
String refusal(const std::vector<unsigned char>& gif)
{
    return messageOf([&] { AdvertImage::decode(gif, background); });
}

} // namespace

TEST(AdvertImage, ReadsTheToolkitsCompressedPicturesExactly)
{
    // From a single pixel to the 256 colours that fill a GIF's colour table. The last picture has
    // 262144 pixels, far more than the 4096 codes its compression can number.
    const struct
    {
        unsigned width, height, colours;
    } cases[] = {{1, 1, 1}, {7, 3, 2}, {468, 60, 16}, {100, 60, 200}, {1024, 256, 256}};
    unsigned seed = 1;
    for (const auto& c : cases) {
        const std::vector<std::uint32_t> pixels = testPixels(c.width, c.height, c.colours, seed++);
        const std::vector<unsigned char> gif = toolkitGif(pixels, c.width, c.height);
        const AdvertImage image = AdvertImage::decode(gif, background);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        // Our own pixels are compared whole, opacity included; only the comparison with the
        // toolkit leaves the opacity out.
        EXPECT_EQ(image.pixels(), pixels) << c.width << "x" << c.height << " in " << c.colours << " colours";
        unsigned width = 0, height = 0;
        EXPECT_EQ(colourOnly(toolkitPixels(gif, width, height)), colourOnly(image.pixels()))
            << "the toolkit reads the same colours";
    }
}

TEST(AdvertImage, PlacesTheFirstFrameWithItsColoursAndTransparency)
{
    TestGif interlaced;
    interlaced.width = 2;
    interlaced.height = 10;
    interlaced.interlaced = true;
    interlaced.colours = {red, green, blue};
    // Stored rows: 0, 8 (pass 1), 4 (pass 2), 2, 6 (pass 3), 1, 3, 5, 7, 9 (pass 4); row r is colour r % 3.
    for (unsigned row : {0u, 8u, 4u, 2u, 6u, 1u, 3u, 5u, 7u, 9u})
        interlaced.indices.insert(interlaced.indices.end(), 2, row % 3);
    // The expected picture has its rows in the order shown, 0 to 9, whatever order they were
    // stored in.
    std::vector<std::uint32_t> rows;
    for (unsigned row = 0; row < 10; ++row) rows.insert(rows.end(), 2, interlaced.colours[row % 3]);

    TestGif framed; // a 2x2 frame at (1, 1) of a 4x3 picture, its local colours, index 1 transparent
    framed.width = 4;
    framed.height = 3;
    framed.frameLeft = framed.frameTop = 1;
    framed.frameWidth = framed.frameHeight = 2;
    framed.localColours = true;
    framed.colours = {red, green, blue};
    // Row by row this gives red and transparent, then blue and red. Placed at (1, 1), the
    // picture's second row is b, red, b, b and its third b, blue, red, b.
    framed.indices = {0, 1, 2, 0};
    framed.transparent = 1;
    // The transparent index must count even under the older version name, although transparency
    // came with GIF89a.
    framed.version = "GIF87a";
    const std::uint32_t b = background;

    // At (3, 2) only the frame's top left pixel, index 0, lies inside the 4 x 3 picture, so red is
    // expected in the last place alone.
    TestGif clipped = framed; // the frame runs past the picture's right and bottom edges
    clipped.frameLeft = 3;
    clipped.frameTop = 2;
    clipped.transparent = -1;

    TestGif outOfTable; // an index beyond the colour table of four shows the background
    outOfTable.width = 2;
    outOfTable.colours = {red, green, blue};
    // Three bits allow indexes up to 7, so 5 can be stored although the table has no such colour.
    outOfTable.minimumCodeSize = 3;
    outOfTable.indices = {5, 0};

    const struct
    {
        const char* name;
        TestGif gif;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"interlaced", interlaced, rows},
        {"framed", framed, {b, b, b, b, b, red, b, b, b, blue, red, b}},
        {"clipped", clipped, {b, b, b, b, b, b, b, b, b, b, b, red}},
        {"out of table", outOfTable, {b, red}},
    };
    for (const auto& c : cases) EXPECT_EQ(AdvertImage::decode(c.gif.encode(), background).pixels(), c.pixels) << c.name;
}

TEST(AdvertImage, RefusesWhatItCannotShow)
{
    // The offsets used below follow from the GIF layout. The signature takes 6 bytes and the
    // screen's description 7, so the width is at 6 and the header ends at 13. Two colours take 6
    // bytes more, which puts the image block at 19. Its description takes 10, so the code size is
    // at 29, the block's length at 30 and the first byte of data at 31.
    const std::vector<unsigned char> good = plainGif(3, 2, red);
    // Overwrites bytes and keeps the length, so at plus the number of bytes must stay within the
    // picture.
    auto changed = [&good](size_t at, std::vector<unsigned char> bytes) {
        std::vector<unsigned char> gif = good;
        std::copy(bytes.begin(), bytes.end(), gif.begin() + long(at));
        return gif;
    };
    std::vector<unsigned char> comment{0x21, 0xFE}; // a comment long enough to make the picture too large
    // Comment data comes in blocks of at most 255 bytes, each after its length. The loop runs
    // until the text alone exceeds the limit: for a limit of 1000 it would add four blocks, 1020
    // bytes.
    for (size_t written = 0; written <= AdvertImage::maxBytes; written += 255) {
        comment.push_back(255);
        comment.insert(comment.end(), 255, 'x');
    }
    // An empty block ends the comment. It then goes in ahead of the image block, so the picture is
    // well formed and only its size can be the reason to refuse it.
    comment.push_back(0);
    std::vector<unsigned char> padded = good;
    padded.insert(padded.begin() + 19, comment.begin(), comment.end());
    // Each of the next three pictures passes one limit by exactly one. In bigFrame it is the frame
    // that is too wide, not the picture.
    TestGif tall;
    tall.width = 1;
    tall.height = AdvertImage::maxHeight + 1;
    tall.indices.assign(tall.height, 0);
    TestGif wide;
    wide.width = AdvertImage::maxWidth + 1;
    wide.indices.assign(wide.width, 0);
    TestGif bigFrame;
    bigFrame.frameWidth = AdvertImage::maxWidth + 1;
    bigFrame.indices.assign(bigFrame.frameWidth, 0);
    // The byte of "unknown code" is 0x04 | 0x38 = 0x3C. Its low three bits are 4, the clear code
    // for code size 2, and the next three are 7, while only 0 to 5 have a meaning straight after a
    // clear.
    const struct
    {
        const char* name;
        std::vector<unsigned char> gif;
        const char* why;
    } cases[] = {
        {"empty", {}, "not a GIF picture"},
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "not a GIF picture"},
        {"zero width", changed(6, {0, 0}), "the picture is empty"},
        {"too wide", wide.encode(), "the picture is too large"},
        {"too tall", tall.encode(), "the picture is too large"},
        {"frame too wide", bigFrame.encode(), "the picture is too large"},
        {"too many bytes", padded, "the picture is too large"},
        {"no image", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, "the picture holds no image"},
        {"unknown block", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x99}, "the picture data cannot be read"},
        {"no colours",
         {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0,
          0x3B},
         "the picture has no colours"},
        {"code size 1", changed(29, {1}), "the picture data cannot be read"},
        {"code size 12", changed(29, {12}), "the picture data cannot be read"},
        // The first code after the clear (bits 3 to 5 of the data) names a table entry that does not exist.
        {"unknown code", changed(31, {0x04 | (7 << 3)}), "the picture data cannot be read"},
        {"header only", {good.begin(), good.begin() + 13}, "the picture is cut short"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.gif), String(u"AdvertImage::decode - ") + String(c.why)) << c.name;
}

TEST(AdvertImage, RefusesEveryPictureCutShort)
{
    const std::vector<std::uint32_t> pixels = testPixels(60, 20, 12, 7);
    const std::vector<unsigned char> gif = toolkitGif(pixels, 60, 20);
    // Without its trailer the picture is whole; anything shorter lacks at least the image's last block.
    for (size_t length = 0; length + 1 < gif.size(); ++length) {
        // For a picture of 500 bytes the lengths 0 to 498 must be refused. The remaining one, 499,
        // lacks only the trailer and is decoded below.
        const std::vector<unsigned char> cut(gif.begin(), gif.begin() + long(length));
        EXPECT_THROW(AdvertImage::decode(cut, background), Exception) << length << " of " << gif.size();
    }
    EXPECT_EQ(AdvertImage::decode({gif.begin(), gif.end() - 1}, background).pixels(), pixels);
}

TEST(AdvertImage, SurvivesDamagedPictures)
{
    const std::vector<unsigned char> gif = toolkitGif(testPixels(40, 30, 40, 3), 40, 30);
    // A fixed seed, so each run damages the picture in the same 3000 ways.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned char> damaged = gif;
        // Changes one to four bytes. A new value may equal the old one or hit the same place
        // twice, so a picture may also come through unchanged.
        for (unsigned changes = 1 + random() % 4; changes > 0; --changes)
            damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
        try {
            // Only the program's own Exception counts as a refusal; a failure of another type,
            // such as a standard library exception, fails the test.
            const AdvertImage image = AdvertImage::decode(damaged, background);
            EXPECT_EQ(image.pixels().size(), size_t(image.width()) * image.height());
            EXPECT_LE(image.width(), AdvertImage::maxWidth);
            EXPECT_LE(image.height(), AdvertImage::maxHeight);
        } catch (const Exception&) {
            // refused: as good an outcome as any
        }
    }
}
