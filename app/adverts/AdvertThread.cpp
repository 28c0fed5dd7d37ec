/*
 * One cycle makes two requests through the same client: the first brings the XML answer, the
 * second the picture it names. The picture is decoded before the main mutex is taken again, so the
 * strip receives picture and link together or nothing at all.
 */
#include "app/adverts/AdvertThread.h"

#include "app/adverts/AdvertImage.h"
#include "app/adverts/AdvertStrip.h"
#include "app/adverts/XMLAdvertisement.h"
#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/PercentEncoding.h"
#include "foundation/QuietMode.h"
#include "internet/http/HTTPClient.h"

#include <memory>
#include <vector>

namespace Korvel {

AdvertThread::AdvertThread(AdvertStrip& owner, const String& serviceAddress, std::int64_t intervalMs)
    : Thread(intervalMs, false, 0), owner(owner), m_address(serviceAddress)
{
    start();
}

AdvertThread::~AdvertThread()
{
    // Joining here, not later, keeps owner and m_address alive until the last cycle has ended.
    stop();
    MainMutex::FullRelease release(mainMutex());
    join();
}

URL AdvertThread::imageURL(const String& serviceAddress, const String& image)
{
    return URL(serviceAddress + u"?image=" + String(encodeQueryValue(image.toUTF8())));
}

void AdvertThread::threadFunction()
{
    {
        MainMutex::Lock lock(mainMutex());
        QuietModeGuard quiet;
        if (owner.hasPendingAdvert()) return; // the window has not shown the last one yet
    }
    try {
        std::unique_ptr<HTTPClient> client = HTTPClient::create();
        client->goOnline();
        std::vector<unsigned char> bytes;
        client->getPage(URL(m_address), bytes);
        XMLAdvertisement advert;
        advert.decodeBytes(bytes.data(), bytes.size());
        if (!advert.isComplete()) return;
        // The answer is already decoded into advert, so its buffer can take the picture.
        client->getPage(imageURL(m_address, advert.image()), bytes);
        AdvertImage image = AdvertImage::decode(bytes, owner.backgroundColour());
        MainMutex::Lock lock(mainMutex());
        // Declared after the lock, so quiet mode ends while the mutex is still held.
        QuietModeGuard quiet;
        owner.setPendingAdvert(std::move(image), advert.url());
    } catch (const Exception&) {
        // No advertisement this time; the next cycle tries again.
    }
}

} // namespace Korvel
