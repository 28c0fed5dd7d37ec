// The fuzz driver of the conversions of dates and numbers from outside text
// (records files, pages, what users type), in the locales users run: the
// first byte of the input chooses the locale, the second the date format, and
// the rest is the text. Each conversion gives its value or fails with an
// Exception, and a text that names a calendar day reads as a date.
#include "foundation/Date.h"
#include "foundation/DecimalText.h"
#include "foundation/Exception.h"
#include "fuzz/FuzzInput.h"

#include <clocale>
#include <cmath>
#include <iterator>

namespace {

const char* const locales[] = {
    "C",           "C.UTF-8",     "en_AU.UTF-8", "en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8",
    "it_IT.UTF-8", "es_ES.UTF-8", "nl_NL.UTF-8", "pt_BR.UTF-8", "ru_RU.UTF-8", "pl_PL.UTF-8", "sv_SE.UTF-8",
    "fi_FI.UTF-8", "tr_TR.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8", "ar_EG.UTF-8", "hi_IN.UTF-8",
};
// The local short format (6) is the platform's, read by the toolkit.
const int dateFormats[] = {0, 1, 2, 3, 5};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Korvel;
    if (size < 2) return 0;
    std::setlocale(LC_ALL, locales[data[0] % std::size(locales)]);
    const int format = dateFormats[data[1] % std::size(dateFormats)];
    const String text(reinterpret_cast<const char*>(data + 2), size - 2);

    const bool namesDay = Date::namesCalendarDay(text, format);
    try {
        Date(text, format).toString(format);
    } catch (const Exception&) {
        Fuzz::require(!namesDay, "a text that names a calendar day reads as a date");
    }
    text.toLong();
    text.toPercent();
    text.toNumberLenient();
    const double value = text.toDouble();
    if (const auto whole = text.wholeDouble())
        Fuzz::require(*whole == value || std::isnan(value), "a whole number is the number toDouble reads");
    for (const int decimals : {0, 2, 3, 4}) {
        const DecimalText written(value, decimals);
        written.value();
        written.toString();
    }
    std::setlocale(LC_ALL, "C");
    return 0;
}
