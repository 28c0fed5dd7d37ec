// The fuzz driver of a code's price cache file: any bytes are read by path as
// the price service reads the file, a day at a time, each day's date and
// prices taken as the service takes them.
#include "foundation/Date.h"
#include "foundation/Exception.h"
#include "fuzz/FuzzInput.h"
#include "internet/prices/XMLShareValue.h"
#include "internet/prices/XMLShareValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Korvel::Fuzz::InputFile file;
    Korvel::XMLShareValues root;
    try {
        root.decodeDays(Korvel::String(file.holding(data, size)), [](const Korvel::XMLShareValue& day) {
            try {
                day.date()->dateValue();
                day.priceRecord();
            } catch (const Korvel::Exception&) {
            }
        });
    } catch (const Korvel::Exception&) {
        return 0;
    }
    Korvel::Fuzz::require(root.valueCount() == 0, "every day read is handed over and none is kept");
    root.isBad();
    return 0;
}
