#pragma once

#include "foundation/Constants.h"
#include "foundation/String.h"
#include "foundation/Thread.h"
#include "internet/http/URL.h"

#include <cstdint>

namespace Korvel {

class AdvertStrip;

// The background worker that fetches an advertisement from the advertisement
// service every two minutes and leaves it pending in the strip. It takes the
// main mutex, in quiet mode, only to look at and to fill the pending slot;
// the requests run without it. Whatever goes wrong (no service, a bad answer,
// a picture refused) ends the cycle without a word.
class AdvertThread final : public Thread
{
public:
    static constexpr std::int64_t periodMs = 120000;

    // Starts the worker; the first advertisement is fetched at once.
    explicit AdvertThread(AdvertStrip& owner, const String& serviceAddress = advertServiceAddress,
                          std::int64_t intervalMs = periodMs);
    // Stops the worker and waits for it with the main mutex released, since
    // its cycle may be waiting for the mutex.
    ~AdvertThread() override;

    // The request for a picture: the service's address, "?image=" and the
    // name, percent-encoded.
    static URL imageURL(const String& serviceAddress, const String& image);

protected:
    void threadFunction() override;

private:
    AdvertStrip& owner;
    const String m_address;
};

} // namespace Korvel
