#pragma once

#include "app/adverts/AdvertImage.h"
#include "foundation/String.h"

#include <fx.h>

#include <cstdint>
#include <optional>

namespace Korvel {

class MainWindow;

// The strip of advertisements at the bottom of the window's content: at most
// two side by side, the older on the left and the newest on the right, so the
// advertisements A, B, C, D show A; then A and B; then B and C; then C and D.
// A click on one opens its target in the user's web browser, but only an
// http, https or mailto address (isOpenableTarget): the target comes from the
// network and must never start a program or open a local file.
//
// The advertisement thread leaves each new advertisement pending here, under
// the main mutex, and wakes the GUI thread, which shows it; while one is
// pending the thread fetches no other, so none is skipped unseen. Everything
// else runs on the GUI thread under the main mutex. The strip must go before
// the window that holds it, and after the thread that fills it.
class AdvertStrip : public FX::FXObject
{
    FXDECLARE(AdvertStrip)

public:
    enum { ID_ADVERT1 = 95, ID_ADVERT2 = 96 };
    static constexpr int stripHeight = 60;

    // The strip is added below everything else in parent (the window's content
    // frame) with the first advertisement; before that there is none.
    AdvertStrip(MainWindow& window, FX::FXComposite* parent);
    ~AdvertStrip() override;

    // Main mutex held, any thread.
    bool hasPendingAdvert() const;
    void setPendingAdvert(AdvertImage image, const String& url);
    // GUI thread, main mutex held: shows the pending advertisement, if any.
    void showPendingAdvert();
    void showAdvert(const AdvertImage& image, const String& url);

    // Transparent parts of a picture take this colour; fixed for the strip's life.
    std::uint32_t backgroundColour() const { return m_background; }

    // An http or https address with a host, or a mailto address, with no
    // control character; the scheme in any letter case.
    static bool isOpenableTarget(const String& url);

    // The strip whose pending advertisement a woken GUI thread shows; null when none.
    static AdvertStrip* current();

    // What is shown (GUI thread): the strip, the frame and target of place 1
    // (left) or 2 (right), the separator between them.
    FX::FXHorizontalFrame* bar() const { return advertBar; }
    FX::FXImageFrame* frame(int place) const { return place == 1 ? advertFrame1 : advertFrame2; }
    FX::FXImage* image(int place) const { return place == 1 ? advertImage1 : advertImage2; }
    const String& url(int place) const { return place == 1 ? advertUrl1 : advertUrl2; }
    FX::FXVerticalSeparator* separator() const { return advertSeparator; }

    long onClickAd1(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onClickAd2(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    AdvertStrip() = default;

private:
    AdvertStrip(const AdvertStrip&) = delete;
    AdvertStrip& operator=(const AdvertStrip&) = delete;

    FX::FXImageFrame* addFrame(FX::FXImage* image, FX::FXSelector selector);
    static void open(const String& url);

    MainWindow* m_window = nullptr;
    FX::FXComposite* m_parent = nullptr;
    std::uint32_t m_background = 0;

    FX::FXHorizontalFrame* advertBar = nullptr;
    FX::FXImageFrame* advertFrame1 = nullptr;
    FX::FXImageFrame* advertFrame2 = nullptr;
    FX::FXVerticalSeparator* advertSeparator = nullptr;
    FX::FXImage* advertImage1 = nullptr;
    FX::FXImage* advertImage2 = nullptr;
    String advertUrl1;
    String advertUrl2;
    std::optional<AdvertImage> pendingAdvertImage;
    String pendingAdvertUrl;
};

} // namespace Korvel
