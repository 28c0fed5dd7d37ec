// The fuzz driver of a portfolio's daily records file: any bytes are read as
// the file is read, and fail with an Exception or give a record whose days
// read as dates or fail with an Exception, and which is written back, reads
// back and is written the same.
#include "foundation/Constants.h"
#include "fuzz/XMLRoundTrip.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLSharePortfolioCapitalRecord.h"
#include "records/capital/XMLShareVal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Korvel::Fuzz::InputFile file;
    Korvel::XMLSharePortfolioCapitalRecord record;
    try {
        // By its path, as the program reads it.
        record.decodeFile(Korvel::String(file.holding(data, size)));
    } catch (const Korvel::Exception&) {
        return 0;
    }
    for (unsigned i = 0; i < record.dayCapCount(); ++i) {
        Korvel::XMLDayCap* day = record.dayCap(i);
        try {
            day->date()->dateValue();
        } catch (const Korvel::Exception&) {
        }
        day->cashTotal()->doubleValue();
        for (unsigned j = 0; j < day->shareValCount(); ++j) {
            const Korvel::XMLShareVal* value = day->shareVal(j);
            value->number()->doubleValue();
            value->price()->doubleValue();
            value->standsIn();
        }
    }
    Korvel::Fuzz::requireRoundTrip(record, Korvel::recordsDtdName);
    return 0;
}
