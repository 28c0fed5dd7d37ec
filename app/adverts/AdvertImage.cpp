/*
 * Decodes the first frame of a GIF into an array of colours. decode reads the header, colour
 * tables and extensions through GIFBytes, joins the frame's sub-blocks and hands them to
 * paintFrame. That expands the LZW codes drawn from CodeStream and places the pixels in the
 * sequence rowOrder gives. A refusal is thrown through refuseAdvertImage, so the caller gets a
 * finished picture or an exception. The dimensions are checked before the pixel array is
 * allocated.
 */
#include "app/adverts/AdvertImage.h"

#include "foundation/Exception.h"

#include <fx.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace Korvel {

namespace {

[[noreturn]] void refuseAdvertImage(const char* why)
{
    throw Exception(String(u"AdvertImage::decode - ") + String(why));
}

const char* const cutShort = "the picture is cut short";
const char* const unreadable = "the picture data cannot be read";

constexpr unsigned largestCode = 4096; // GIF codes have at most 12 bits

// Reads the GIF's bytes front to back, never past their end.
class GIFBytes
{
public:
    explicit GIFBytes(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}

    unsigned char byte()
    {
        // m_position may equal the size, when all is read, but never passes it; the subtractions
        // in skip and subBlocks rely on that.
        if (m_position >= m_bytes.size()) refuseAdvertImage(cutShort);
        return m_bytes[m_position++];
    }

    unsigned word()
    {
        // Read in a statement of its own because the operands of | have no fixed order of
        // evaluation. The low byte comes first: 0x2C, 0x01 gives 0x012C, which is 300.
        const unsigned low = byte();
        return low | unsigned(byte()) << 8;
    }

    bool startsWith(const char* text) const
    {
        const size_t length = std::strlen(text);
        // The size test comes first, so a shorter input is not compared past its end. The
        // comparison is with the start of the data, wherever m_position stands.
        return m_bytes.size() >= length && std::memcmp(m_bytes.data(), text, length) == 0;
    }

    void skip(size_t count)
    {
        // Compares with what is left rather than adding count to m_position, since a sum could
        // wrap round.
        if (m_bytes.size() - m_position < count) refuseAdvertImage(cutShort);
        m_position += count;
    }

    // A colour table of the size the packed field gives.
    std::vector<std::uint32_t> colourTable(unsigned packed)
    {
        // The low three bits n mean 2 to the power n + 1 entries: 0 gives 2, 7 gives 256.
        const unsigned entries = 2u << (packed & 7);
        std::vector<std::uint32_t> colours;
        colours.reserve(entries);
        for (unsigned i = 0; i < entries; ++i) {
            // The declarations are evaluated from left to right, which keeps the byte order; as
            // arguments of a call the three reads could run in any order.
            const unsigned red = byte(), green = byte(), blue = byte();
            colours.push_back(FXRGB(red, green, blue));
        }
        return colours;
    }

    // The data sub-blocks up to their terminator, joined.
    std::vector<unsigned char> subBlocks()
    {
        std::vector<unsigned char> data;
        // A length of zero is the terminator. Data that ends before it is refused by byte().
        while (const unsigned char length = byte()) {
            if (m_bytes.size() - m_position < length) refuseAdvertImage(cutShort);
            data.insert(data.end(), m_bytes.begin() + long(m_position), m_bytes.begin() + long(m_position + length));
            m_position += length;
        }
        return data;
    }

private:
    const std::vector<unsigned char>& m_bytes;
    size_t m_position = 0;
};

// The codes of the picture data, least significant bit first.
class CodeStream
{
public:
    explicit CodeStream(const std::vector<unsigned char>& data) : m_data(data) {}

    // False when the data holds no further code of that many bits.
    bool next(unsigned bits, unsigned& code)
    {
        // Leftover bits too few for a code are not consumed and count as the end of the data.
        if (m_bit + bits > m_data.size() * 8) return false;
        code = 0;
        // A code may cross bytes: of 3-bit codes, the third takes bits 6 and 7 of the first byte
        // and, as its highest bit, bit 0 of the second.
        for (unsigned i = 0; i < bits; ++i, ++m_bit)
            code |= unsigned((m_data[m_bit / 8] >> (m_bit % 8)) & 1) << i;
        return true;
    }

private:
    const std::vector<unsigned char>& m_data;
    size_t m_bit = 0;
};

struct Frame
{
    unsigned left, top, width, height;
    bool interlaced;
    int transparent; // colour index, or -1
    std::vector<std::uint32_t> colours;
};

// The frame's rows in the order the data holds them.
std::vector<unsigned> rowOrder(const Frame& frame)
{
    std::vector<unsigned> rows;
    rows.reserve(frame.height);
    if (!frame.interlaced) {
        for (unsigned row = 0; row < frame.height; ++row) rows.push_back(row);
        return rows;
    }
    // Four passes that together name each row once: for a height of 10 they give 0 8, then 4, then
    // 2 6, then 1 3 5 7 9.
    const unsigned starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (unsigned pass = 0; pass < 4; ++pass)
        for (unsigned row = starts[pass]; row < frame.height; row += steps[pass]) rows.push_back(row);
    return rows;
}

// Decodes the frame's LZW data and paints it onto the picture's pixels;
// pixels outside the picture are dropped.
void paintFrame(const Frame& frame, unsigned minimumCodeSize, const std::vector<unsigned char>& data,
                std::uint32_t background, unsigned width, unsigned height, std::vector<std::uint32_t>& pixels)
{
    const std::vector<unsigned> rows = rowOrder(frame);
    const size_t total = size_t(frame.width) * frame.height;
    size_t produced = 0;
    auto put = [&](unsigned char index) {
        // The last string may run past the frame's end; rows has no entry for such pixels.
        if (produced >= total) return;
        const unsigned x = frame.left + unsigned(produced % frame.width);
        const unsigned y = frame.top + rows[produced / frame.width];
        // Counted before the clipping test, so a pixel outside the picture still moves the place
        // on for those after it.
        ++produced;
        if (x >= width || y >= height) return;
        // An index beyond the colour table is painted as background instead of being looked up.
        const bool shown = int(index) != frame.transparent && index < frame.colours.size();
        pixels[size_t(y) * width + x] = shown ? frame.colours[index] : background;
    };

    // With a minimum code size of 2, codes 0 to 3 are colours, 4 clears the table, 5 ends the
    // data, 6 is the first free entry, and reading starts with 3-bit codes.
    const unsigned clear = 1u << minimumCodeSize, end = clear + 1;
    std::array<std::uint16_t, largestCode> prefix{};
    std::array<unsigned char, largestCode> suffix{};
    std::array<unsigned char, largestCode> string{};
    unsigned codeSize = minimumCodeSize + 1, next = end + 1;
    // Negative means that no code has come since the start or the last clear.
    int previous = -1;
    unsigned char previousFirst = 0;
    CodeStream codes(data);
    unsigned code = 0;
    while (produced < total && codes.next(codeSize, code)) {
        if (code == clear) {
            codeSize = minimumCodeSize + 1;
            next = end + 1;
            previous = -1;
            continue;
        }
        if (code == end) break;
        // The first code after a clear has no string before it to extend, so it must be a plain
        // colour and adds no table entry.
        if (previous < 0) {
            if (code >= clear) refuseAdvertImage(unreadable);
            put(static_cast<unsigned char>(code));
            previous = int(code);
            previousFirst = static_cast<unsigned char>(code);
            continue;
        }
        // The code's string, last pixel first; a code one past the table is the
        // previous string followed by its own first pixel.
        if (code > next) refuseAdvertImage(unreadable);
        size_t length = 0;
        unsigned walk = code;
        if (code == next) {
            string[length++] = previousFirst;
            walk = unsigned(previous);
        }
        // An entry's prefix is always a lower code than the entry and never clear or end, so the
        // walk goes down to a colour and its string fits the 4096 places.
        while (walk > end) {
            string[length++] = suffix[walk];
            walk = prefix[walk];
        }
        string[length++] = static_cast<unsigned char>(walk);
        const unsigned char first = string[length - 1];
        while (length > 0) put(string[--length]);
        // The new entry is the previous string plus the first pixel of this one. A full table
        // stays as it is until a clear code.
        if (next < largestCode) {
            prefix[next] = static_cast<std::uint16_t>(previous);
            suffix[next] = first;
            ++next;
            // The size grows as soon as next no longer fits: once entry 7 is stored, next is 8 and
            // codes go from 3 to 4 bits. It stops at 12.
            if (next == (1u << codeSize) && codeSize < 12) ++codeSize;
        }
        previous = int(code);
        previousFirst = first;
    }
    // Reached with pixels missing when the data ran out or the end code came early. A frame
    // already full needs no end code.
    if (produced < total) refuseAdvertImage(cutShort);
}

} // namespace

AdvertImage::AdvertImage(unsigned width, unsigned height, std::uint32_t background)
    : m_width(width), m_height(height), m_pixels(size_t(width) * height, background)
{
}

AdvertImage AdvertImage::decode(const std::vector<unsigned char>& gif, std::uint32_t background)
{
    if (gif.size() > maxBytes) refuseAdvertImage("the picture is too large");
    GIFBytes in(gif);
    if (!in.startsWith("GIF87a") && !in.startsWith("GIF89a")) refuseAdvertImage("not a GIF picture");
    in.skip(6);
    const unsigned width = in.word(), height = in.word();
    if (width == 0 || height == 0) refuseAdvertImage("the picture is empty");
    // The caps hold the array to 1024 * 256 = 262144 pixels, however small the file that claims
    // the size.
    if (width > maxWidth || height > maxHeight) refuseAdvertImage("the picture is too large");
    const unsigned packed = in.byte();
    in.skip(2); // background colour index and aspect ratio
    // Bit 7 tells whether a table follows; it must be read here even if the frame brings its own,
    // to reach the blocks after it.
    const std::vector<std::uint32_t> globalColours = (packed & 0x80) ? in.colourTable(packed)
                                                                     : std::vector<std::uint32_t>();
    int transparent = -1;
    for (;;) {
        const unsigned char block = in.byte();
        if (block == 0x21) { // extension
            const unsigned char label = in.byte();
            const std::vector<unsigned char> data = in.subBlocks();
            // Only the graphic control extension matters; others are just read past. Its first
            // byte's lowest bit says whether the fourth holds a transparent index, and a later
            // block overrides an earlier one.
            if (label == 0xF9 && data.size() >= 4) transparent = (data[0] & 1) ? data[3] : -1;
        } else if (block == 0x2C) { // the first frame
            Frame frame;
            frame.left = in.word();
            frame.top = in.word();
            frame.width = in.word();
            frame.height = in.word();
            if (frame.width == 0 || frame.height == 0) refuseAdvertImage("the picture is empty");
            if (frame.width > maxWidth || frame.height > maxHeight) refuseAdvertImage("the picture is too large");
            const unsigned framePacked = in.byte();
            frame.interlaced = (framePacked & 0x40) != 0;
            frame.transparent = transparent;
            frame.colours = (framePacked & 0x80) ? in.colourTable(framePacked) : globalColours;
            // Empty when the frame has no table of its own and the file no global one.
            if (frame.colours.empty()) refuseAdvertImage("the picture has no colours");
            const unsigned minimumCodeSize = in.byte();
            // At most 8 keeps each colour code below 256, so it fits the unsigned char that put
            // takes.
            if (minimumCodeSize < 2 || minimumCodeSize > 8) refuseAdvertImage(unreadable);
            const std::vector<unsigned char> data = in.subBlocks();
            // Filled with the background first, as the frame may cover only part of the picture.
            AdvertImage image(width, height, background);
            paintFrame(frame, minimumCodeSize, data, background, width, height, image.m_pixels);
            return image;
        } else if (block == 0x3B) {
            refuseAdvertImage("the picture holds no image");
        } else {
            refuseAdvertImage(unreadable);
        }
    }
}


FX::FXImage* AdvertImage::makeImage(FX::FXApp* app) const
{
    // With IMAGE_OWNED and no pixels given, the toolkit allocates the buffer that the copy below
    // fills; IMAGE_KEEP retains it once the image is made on the display.
    auto* image = new FX::FXImage(app, nullptr, FX::IMAGE_OWNED | FX::IMAGE_KEEP, FX::FXint(m_width),
                                  FX::FXint(m_height));
    std::copy(m_pixels.begin(), m_pixels.end(), image->getData());
    return image;
}

} // namespace Korvel
