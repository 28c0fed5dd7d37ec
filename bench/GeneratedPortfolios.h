/*
 * Builds the record tree in memory, encodes it into a file and hands out the path. The first call
 * of portfoliosFile() does all the work and later calls get the same path. Values come from loop
 * counters and constants, not from chance or today's date, so runs load the same data and their
 * timings can be compared.
 */
#pragma once

// The generated "Portfolios.xml" of a heavy user that the benchmarks load: 20
// portfolios with 100,000 events in all (parcels held, parcels sold,
// dividends, cash movements, some with comments and split adjustments),
// written once per run into /tmp and removed when the program ends.
#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/String.h"
#include "foundation/xml/ElementSlots.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include <unistd.h>

namespace Korvel::Bench {

inline const int portfolios = 20;
// The sum of the loops in fillPortfolio: 50 x 40 + 20 x 50 + 1,000 + 1,000. Those loops do not
// read this constant, so the two must be changed together.
inline const int eventsPerPortfolio = 5000; // 100,000 in all

// Day 0 is 1 January 2000. Counting in Julian days carries n over month and year ends: day(31) is
// 1 February 2000.
inline String day(int n)
{
    return Date(Date(2000, 1, 1).julianDay() + unsigned(n)).toString(0);
}

inline String codeOf(int n)
{
    return String(u"C") + String::fromLong(n) + u".AX";
}

// Per portfolio: 50 codes held in 40 parcels each (2,000), 20 codes sold in 50
// parcels each (1,000), 1,000 dividends and 1,000 cash movements.
inline void fillPortfolio(XMLSharePortfolio* portfolio, int p)
{
    portfolio->name()->setValue(String(u"Portfolio ") + String::fromLong(p));
    for (int h = 0; h < 50; ++h) {
        XMLHeldShare* holding = portfolio->heldShares()->addHeldShare();
        holding->code()->setValue(codeOf(h));
        for (int b = 0; b < 40; ++b) {
            XMLBuyEvent* parcel = holding->addBuyEvent();
            // Parcels of one code lie 60 days apart, shifted by h days per code; the last, b = 39
            // and h = 49, falls on day 2,389, in July 2006.
            parcel->buyDate()->setValue(day(b * 60 + h));
            parcel->numHeld()->setValue(String::fromDouble(100 + b * 10, 2));
            parcel->buyPrice()->setValue(String::fromDouble(1.2345 + h * 0.01, 4));
            parcel->brokerage()->setValue(String::fromDouble(29.95, 2));
            // True for b = 0, 10, 20 and 30, which makes 200 commented and split parcels per
            // portfolio.
            if (b % 10 == 0) {
                // XML text cannot hold a bare ampersand, so this comment takes the encoder and the
                // parser through escaping too.
                appendChild<XMLElement>(*parcel, u"Comment")->setValue(u"bought on advice & research");
                XMLSplitAdjustment* split = parcel->addAdjustment();
                split->startDate()->setValue(day(b * 60 + h + 30));
                split->factor()->setValue(String::fromLong(2));
            }
        }
    }
    for (int s = 0; s < 20; ++s) {
        XMLSoldShare* sold = portfolio->soldShares()->addSoldShare();
        // Sold codes run from 100 to 119, clear of the held codes 0 to 49.
        sold->code()->setValue(codeOf(100 + s));
        for (int e = 0; e < 50; ++e) {
            XMLSellEvent* sale = sold->addSellEvent();
            sale->buyDate()->setValue(day(e * 30));
            sale->sellDate()->setValue(day(e * 30 + 200));
            sale->numHeld()->setValue(String::fromDouble(500, 2));
            sale->buyPrice()->setValue(String::fromDouble(2.5, 4));
            sale->sellPrice()->setValue(String::fromDouble(3.75, 4));
            sale->buyBrokerage()->setValue(String::fromDouble(19.95, 2));
            sale->sellBrokerage()->setValue(String::fromDouble(19.95, 2));
        }
    }
    for (int d = 0; d < 1000; ++d) {
        XMLDividendEvent* dividend = portfolio->dividends()->addDividendEvent();
        // Cycles through the held codes, giving each of the 50 codes 20 dividends.
        dividend->code()->setValue(codeOf(d % 50));
        dividend->receiveDate()->setValue(day(d * 3));
        dividend->numHeld()->setValue(String::fromDouble(1000, 2));
        dividend->rate()->setValue(String::fromDouble(0.125, 6));
        dividend->percentFranked()->setValue(String::fromLong(100));
        dividend->drpShares()->setValue(String::fromDouble(0, 2));
        dividend->drpRate()->setValue(String::fromDouble(0, 4));
    }
    for (int c = 0; c < 1000; ++c) {
        XMLCashEvent* cash = portfolio->cashReserve()->addCashEvent();
        cash->date()->setValue(day(c * 3));
        cash->subElement(u"Value", 0)->setValue(String::fromDouble(1234.56, 2));
        // Runs through the types 1 to 5 in turn, 200 movements of each.
        cash->setType(1 + c % 5);
        cash->description()->setValue(String(u"DIVIDEND ") + codeOf(c % 50) + u" 1000.00 @ 0.125000");
    }
}

// The process id keeps benchmarks running side by side from sharing a file. A second call with the
// same name writes to the same path again; the single write comes from the static in
// portfoliosFile().
inline std::string writeOnce(const char* name, const std::function<void(std::ostream&)>& writer)
{
    const std::string path = std::string("/tmp/korvel-bench-") + name + "-" + std::to_string(::getpid()) + ".xml";
    SafeFileWriter::write(String(path), writer);
    return path;
}

// A generated file, removed again when the program ends.
struct GeneratedFile
{
    std::string path;
    ~GeneratedFile() { std::remove(path.c_str()); }
};

inline const std::string& portfoliosFile()
{
    // A local static is initialised once, even when threads race to it, and destroyed at normal
    // program exit, which deletes the file. The braces fill the path directly, so there is no
    // temporary GeneratedFile whose destructor would delete it early.
    static const GeneratedFile file{[] {
        XMLPortfolios root;
        for (int p = 0; p < portfolios; ++p) fillPortfolio(root.addPortfolio(), p);
        return writeOnce("portfolios", [&](std::ostream& out) { root.encode(recordsDtdName, out); });
    }()};
    return file.path;
}

} // namespace Korvel::Bench
