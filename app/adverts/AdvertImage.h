#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FX {
class FXApp;
class FXImage;
}

namespace Korvel {

// An advertisement's picture, decoded from the GIF bytes the advertisement
// service sent. The decoder reads only within the bytes it is given and refuses
// a picture larger than the caps below, one cut short and one it cannot read,
// so a bad answer costs nothing but the advertisement. The first frame of an
// animation is shown; transparent pixels take the background colour.
class AdvertImage
{
public:
    static constexpr std::size_t maxBytes = 1 << 20;
    static constexpr unsigned maxWidth = 1024;
    static constexpr unsigned maxHeight = 256;

    // Throws Exception "AdvertImage::decode - " and why the picture is refused.
    static AdvertImage decode(const std::vector<unsigned char>& gif, std::uint32_t background);

    unsigned width() const { return m_width; }
    unsigned height() const { return m_height; }
    // Row by row from the top left, as the toolkit's colours (FXRGB).
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }

    // A toolkit image of the picture, not yet created on the display; owned by the caller.
    FX::FXImage* makeImage(FX::FXApp* app) const;

private:
    AdvertImage(unsigned width, unsigned height, std::uint32_t background);

    unsigned m_width;
    unsigned m_height;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace Korvel
