/*
 * Takes a decoded advertisement from another thread and shows it as a clickable picture.
 * setPendingAdvert stores it and posts a call to the GUI thread, where showPendingAdvert empties
 * the slot and showAdvert builds the bar anew around the pictures to be shown. Clicks come back
 * through the message map to open. The posted call looks the strip up through currentStrip rather
 * than capturing it, so it does nothing once the strip is gone.
 */
#include "app/adverts/AdvertStrip.h"

#include "gui/Handler.h"
#include "gui/MainWindow.h"
#include "foundation/ControlCharacters.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"

namespace Korvel {

FXDEFMAP(AdvertStrip) AdvertStripMap[] = {
    FXMAPFUNC(FX::SEL_LEFTBUTTONPRESS, AdvertStrip::ID_ADVERT1, AdvertStrip::onClickAd1),
    FXMAPFUNC(FX::SEL_LEFTBUTTONPRESS, AdvertStrip::ID_ADVERT2, AdvertStrip::onClickAd2),
};

FXIMPLEMENT(AdvertStrip, FX::FXObject, AdvertStripMap, ARRAYNUMBER(AdvertStripMap))

namespace {

// Set and cleared on the GUI thread under the main mutex, read there too.
AdvertStrip* currentStrip = nullptr;

String lowerCaseASCII(String text)
{
    for (char16_t& unit : text)
        if (unit >= u'A' && unit <= u'Z') unit = char16_t(unit - u'A' + u'a');
    return text;
}

} // namespace

AdvertStrip::AdvertStrip(MainWindow& window, FX::FXComposite* parent)
    : m_window(&window), m_parent(parent), m_background(parent->getApp()->getBaseColor())
{
    currentStrip = this;
}

AdvertStrip::~AdvertStrip()
{
    // A strip made later may have taken the place; its pointer must stay.
    if (currentStrip == this) currentStrip = nullptr;
    delete advertBar;
    delete advertImage1;
    delete advertImage2;
}

AdvertStrip* AdvertStrip::current()
{
    return currentStrip;
}

bool AdvertStrip::hasPendingAdvert() const
{
    return pendingAdvertImage.has_value();
}

void AdvertStrip::setPendingAdvert(AdvertImage image, const String& url)
{
    // Replaces an advertisement not yet shown, so callers ask hasPendingAdvert first.
    pendingAdvertImage = std::move(image);
    pendingAdvertUrl = url;
    // The GUI thread may be idle, with no update pass coming to show it.
    m_window->postToGuiThread([] {
        if (AdvertStrip* strip = AdvertStrip::current()) strip->showPendingAdvert();
    });
}

void AdvertStrip::showPendingAdvert()
{
    // Nothing may be left by the time a posted call runs, if the advertisement has been shown
    // already.
    if (!pendingAdvertImage) return;
    const AdvertImage image = std::move(*pendingAdvertImage);
    const String url = pendingAdvertUrl;
    // An optional that was moved from still has a value; without the reset hasPendingAdvert would
    // stay true.
    pendingAdvertImage.reset();
    pendingAdvertUrl.clear();
    showAdvert(image, url);
}

void AdvertStrip::showAdvert(const AdvertImage& image, const String& url)
{
    delete advertBar; // with its frames and separator; the images stay
    advertFrame1 = advertFrame2 = nullptr;
    advertSeparator = nullptr;
    advertBar = new FX::FXHorizontalFrame(m_parent,
                                          FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X |
                                              FX::LAYOUT_FIX_HEIGHT,
                                          0, 0, 0, stripHeight, 0, 0, 0, 0, 0, 0);
    // With A and B shown and C coming, A is deleted, B moves to place 1 and place 2 is free for C.
    // The bar went first, as its frames referred to these images.
    if (advertImage2) {
        delete advertImage1;
        advertImage1 = advertImage2;
        advertUrl1 = advertUrl2;
        advertImage2 = nullptr;
        advertUrl2.clear();
    }
    FX::FXImage* received = image.makeImage(m_parent->getApp());
    if (!advertImage1) {
        advertImage1 = received;
        advertUrl1 = url;
    } else {
        advertImage2 = received;
        advertUrl2 = url;
    }
    advertFrame1 = addFrame(advertImage1, ID_ADVERT1);
    if (advertImage2) {
        advertSeparator = new FX::FXVerticalSeparator(advertBar, FX::SEPARATOR_GROOVE | FX::LAYOUT_FILL_Y, 0, 0, 0,
                                                      0, 10, 10, 1, 1);
        advertFrame2 = addFrame(advertImage2, ID_ADVERT2);
    }
    // If the parent is not yet on the display, its own creation will make the bar too; later
    // additions must be created here.
    if (m_parent->id()) advertBar->create();
    m_parent->recalc();
}

FX::FXImageFrame* AdvertStrip::addFrame(FX::FXImage* image, FX::FXSelector selector)
{
    auto* frame = new FX::FXImageFrame(advertBar, image, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    frame->setTarget(this);
    frame->setSelector(selector);
    frame->setDefaultCursor(m_parent->getApp()->getDefaultCursor(FX::DEF_HAND_CURSOR));
    // A frame that is not enabled would get no mouse presses.
    frame->enable();
    return frame;
}

bool AdvertStrip::isOpenableTarget(const String& url)
{
    for (char16_t unit : url)
        if (isControlCharacter(unit)) return false;
    const size_t colon = url.find(u':');
    if (colon == String::npos) return false;
    // Only the first colon ends the scheme, so a port number later in the address stays in rest.
    const String scheme = lowerCaseASCII(url.substr(0, colon));
    const String rest = url.substr(colon + 1);
    if (scheme == u"mailto") return !rest.empty();
    if (scheme != u"http" && scheme != u"https") return false;
    // The size test protects rest[2], and a third slash would mean an empty host.
    return rest.size() > 2 && rest.compare(0, 2, u"//") == 0 && rest[2] != u'/';
}

void AdvertStrip::open(const String& url)
{
    // A click on any other target does nothing and shows no message.
    if (isOpenableTarget(url)) Platform::Instance()->shellOpen(url);
}

long AdvertStrip::onClickAd1(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onClickAd1", m_window, [this] { open(advertUrl1); });
}

long AdvertStrip::onClickAd2(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onClickAd2", m_window, [this] { open(advertUrl2); });
}

} // namespace Korvel
