/*
 * Builds GIF pictures in memory for the tests. The encoder writes the header, the colour table, an
 * optional transparency block and the frame in the order the format demands, then packs the pixels
 * as codes of constant width, so it needs no string table. One helper fills it in for a
 * single-coloured picture; the other goes through the toolkit's own writer, for data that is
 * really compressed.
 */
#include "TestGif.h"

#include <fx.h>

#include <algorithm>
#include <stdexcept>

namespace Korvel::Test {

namespace {

// GIF stores numbers low byte first: 300 is written as 0x2C, 0x01. Values above 65535 lose their
// upper bits.
void word(std::vector<unsigned char>& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

// Bits of the colour table's size field: 2^(bits) entries, at least 2.
unsigned tableBits(size_t colours)
{
    // Three colours give 2 bits and thus four entries; a single colour still gives 1 bit.
    unsigned bits = 1;
    while ((size_t(1) << bits) < colours) ++bits;
    return bits;
}

void colourTable(std::vector<unsigned char>& out, const std::vector<std::uint32_t>& colours, unsigned bits)
{
    // The reader expects exactly 2^bits entries, so missing ones are filled with black.
    for (size_t i = 0; i < (size_t(1) << bits); ++i) {
        const std::uint32_t colour = i < colours.size() ? colours[i] : 0;
        out.push_back(FXREDVAL(colour));
        out.push_back(FXGREENVAL(colour));
        out.push_back(FXBLUEVAL(colour));
    }
}

class BitWriter
{
public:
    // Codes are packed from the lowest bit up and may straddle bytes: the 3-bit codes 4, 0, 5
    // become 0x44, 0x01.
    void put(unsigned code, unsigned bits)
    {
        for (unsigned i = 0; i < bits; ++i, ++m_bit) {
            if (m_bit % 8 == 0) bytes.push_back(0);
            bytes.back() |= static_cast<unsigned char>(((code >> i) & 1) << (m_bit % 8));
        }
    }
    std::vector<unsigned char> bytes;

private:
    size_t m_bit = 0;
};

} // namespace

std::vector<unsigned char> TestGif::encode() const
{
    const unsigned bits = tableBits(colours.size());
    const unsigned fw = frameWidth ? frameWidth : width, fh = frameHeight ? frameHeight : height;
    std::vector<unsigned char> out(version.begin(), version.end());
    word(out, width);
    word(out, height);
    // The size field holds bits - 1, and the top bit says that a table follows. With local colours
    // both move to the frame's flags below.
    out.push_back(static_cast<unsigned char>(localColours ? 0 : 0x80 | (bits - 1)));
    out.push_back(0);
    out.push_back(0);
    if (!localColours) colourTable(out, colours, bits);
    if (transparent >= 0) {
        const unsigned char control[] = {0x21, 0xF9, 4, 1, 0, 0, static_cast<unsigned char>(transparent), 0};
        out.insert(out.end(), std::begin(control), std::end(control));
    }
    out.push_back(0x2C);
    word(out, frameLeft);
    word(out, frameTop);
    word(out, fw);
    word(out, fh);
    // Interlacing only sets the flag; the indices are written in the order given.
    out.push_back(static_cast<unsigned char>((interlaced ? 0x40 : 0) | (localColours ? 0x80 | (bits - 1) : 0)));
    if (localColours) colourTable(out, colours, bits);

    // The format allows no code size below 2, even for two colours.
    const unsigned codeBits = minimumCodeSize ? minimumCodeSize : std::max(2u, bits);
    const unsigned clear = 1u << codeBits, codeSize = codeBits + 1;
    out.push_back(static_cast<unsigned char>(codeBits));
    BitWriter data;
    // After a clear the first code adds no entry and each later one adds one;
    // the code size would grow at entry 2 x clear, so clear again before that.
    const unsigned run = clear - 2;
    // Starting at the limit makes the first pixel emit a clear code. Three pixels of index 0 with
    // codeBits 2 give clear 4 and run 2, hence the codes 4, 0, 0, 4, 0, 5, the last being the end
    // code.
    unsigned sinceClear = run;
    for (unsigned char index : indices) {
        if (sinceClear == run) {
            data.put(clear, codeSize);
            sinceClear = 0;
        }
        data.put(index, codeSize);
        ++sinceClear;
    }
    data.put(clear + 1, codeSize);
    // Image data travels in blocks of at most 255 bytes, each behind its length: 600 bytes go as
    // 255, 255 and 90. A zero length ends them.
    for (size_t i = 0; i < data.bytes.size(); i += 255) {
        const size_t length = std::min<size_t>(255, data.bytes.size() - i);
        out.push_back(static_cast<unsigned char>(length));
        out.insert(out.end(), data.bytes.begin() + long(i), data.bytes.begin() + long(i + length));
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

std::vector<unsigned char> plainGif(unsigned width, unsigned height, std::uint32_t colour)
{
    TestGif gif;
    gif.width = width;
    gif.height = height;
    gif.colours = {colour, FXRGB(255, 255, 255)};
    gif.indices.assign(size_t(width) * height, 0);
    return gif.encode();
}

std::vector<unsigned char> toolkitGif(const std::vector<std::uint32_t>& pixels, unsigned width, unsigned height)
{
    FX::FXMemoryStream stream;
    stream.open(FX::FXStreamSave, nullptr);
    if (!FX::fxsaveGIF(stream, pixels.data(), FX::FXint(width), FX::FXint(height), false))
        throw std::runtime_error("the toolkit could not write the GIF");
    // The copy uses the number of bytes written, not the size reported with the buffer. The buffer
    // is ours once taken, hence the FXFREE.
    const size_t length = size_t(stream.position());
    FX::FXuchar* buffer = nullptr;
    FX::FXuval size = 0;
    stream.takeBuffer(buffer, size);
    std::vector<unsigned char> bytes(buffer, buffer + length);
    FXFREE(&buffer);
    stream.close();
    return bytes;
}

} // namespace Korvel::Test
