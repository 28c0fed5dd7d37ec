// The fuzz driver of the portfolio records file: any bytes are read as the
// records file is read, and fail with an Exception or give a tree that is
// written back, reads back and is written the same; never a crash, a leak or
// a read that runs away.
#include "foundation/Constants.h"
#include "fuzz/XMLRoundTrip.h"
#include "records/elements/XMLPortfolios.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Korvel::XMLPortfolios root;
    try {
        root.decodeBytes(data, size);
    } catch (const Korvel::Exception&) {
        return 0;
    }
    Korvel::Fuzz::requireRoundTrip(root, Korvel::recordsDtdName);
    return 0;
}
