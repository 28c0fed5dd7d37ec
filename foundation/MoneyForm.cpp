/*
 * Builds the text of an amount from pieces cached per thread, and calls strfmon where those pieces
 * fail. The constructor reads the marks, learns what surrounds the digits and compares the outcome
 * with the library, so the cost falls on the first amount after a locale change. Both writers go
 * through bytesOf, which tries compose and then the library. Amounts are in whole currency units
 * whatever the parameters are called: 1.5 gives "1.50" with two decimals and a point as mark.
 */
#include "foundation/MoneyForm.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>

#include <langinfo.h>
#include <monetary.h>

namespace Korvel {

namespace {

// The locale's string for an item, or the fallback item's where it is empty,
// as the library falls back from the monetary marks to the numeric ones.
std::string localeText(nl_item item, nl_item fallback)
{
    const char* text = nl_langinfo(item);
    if (!text || !*text) text = nl_langinfo(fallback);
    return text ? text : "";
}

// A group size of the locale's grouping that ends the grouping.
bool endsGrouping(char size)
{
    // Running out of sizes is a different case: composeNumber then repeats the last one, while a
    // size caught here stops the marks.
    return size == CHAR_MAX || size <= 0;
}

// Amounts the learnt form is checked on: integer parts of 1 to 16 digits with
// whole, cent and half fractions, which decide the grouping and the rounding
// to the locale's decimals.
const double checkedFractions[] = {0.0, 0.01, 0.05, 0.15, 0.25, 0.45, 0.5, 0.75, 0.99};
const char checkedDigits[] = "9876543210987654";

} // namespace

const MoneyForm& MoneyForm::current()
{
    thread_local std::string monetary;
    thread_local std::string numeric;
    thread_local std::unique_ptr<MoneyForm> form;
    // With a null name setlocale only asks. Its answer may be overwritten by a later call, so the
    // names are kept as copies.
    const char* monetaryNow = std::setlocale(LC_MONETARY, nullptr);
    const char* numericNow = std::setlocale(LC_NUMERIC, nullptr);
    if (!monetaryNow) monetaryNow = "";
    if (!numericNow) numericNow = "";
    if (!form || monetary != monetaryNow || numeric != numericNow) {
        monetary = monetaryNow;
        numeric = numericNow;
        // This destroys the previous form, so a reference from an earlier call on this thread must
        // not be kept across a locale change.
        form.reset(new MoneyForm());
    }
    return *form;
}

MoneyForm::MoneyForm()
    : m_decimalMark(localeText(MON_DECIMAL_POINT, RADIXCHAR)),
      m_groupMark(localeText(MON_THOUSANDS_SEP, THOUSEP)),
      m_grouping(nl_langinfo(MON_GROUPING))
{
    // The library's count of decimals where the locale names none.
    const char decimals = *nl_langinfo(FRAC_DIGITS);
    m_decimals = decimals == CHAR_MAX || decimals < 0 ? 2 : decimals;
    if (m_groupMark.empty()) m_grouping.clear();
    // The order matters: learning needs the marks, grouping and decimals set above, and the check
    // needs the learnt texts.
    m_learnt = learnSignPlaces() && agreesWithLibrary();
}

bool MoneyForm::libraryText(double cents, char (&out)[textCapacity], size_t& length)
{
    const ssize_t written = strfmon(out, textCapacity, "%n", cents);
    if (written < 0) return false;
    length = size_t(written);
    return true;
}

bool MoneyForm::bytesOf(double cents, char (&out)[textCapacity], size_t& length) const
{
    return (m_learnt && compose(cents, out, length)) || libraryText(cents, out, length);
}

String MoneyForm::write(double cents) const
{
    char text[textCapacity];
    size_t length = 0;
    if (!bytesOf(cents, text, length)) return String();
    return String(text, length);
}

// ASCII bytes are their own UTF-8; any others are read as write reads them.
void MoneyForm::appendUtf8(double cents, std::string& utf8) const
{
    char text[textCapacity];
    size_t length = 0;
    if (!bytesOf(cents, text, length)) return;
    const bool ascii = std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) utf8.append(text, length);
    else utf8 += String(text, length).toUTF8();
}

bool MoneyForm::composeNumber(double magnitude, std::string& out) const
{
    // The largest double has 309 integer digits, which leaves room for the point and the usual
    // decimals; to_chars reports an error if they do not fit.
    char digits[400];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed, m_decimals);
    if (written.ec != std::errc()) return false;
    const char* const end = written.ptr;
    const char* const point = m_decimals > 0 ? static_cast<const char*>(std::memchr(digits, '.', size_t(end - digits)))
                                             : end;
    // Where decimals are expected, a text without a point, such as "inf", is refused and bytesOf
    // turns to the library.
    if (!point) return false;

    // Group sizes are counted from the units digit leftwards; the last size
    // repeats, and a size that ends the grouping leaves the rest whole.
    const size_t integerDigits = size_t(point - digits);
    size_t marksAfter[400];
    size_t markCount = 0;
    // With sizes 3 then 2, the 8 digits of 12345678 get marks after 5, 3 and 1 digits, giving
    // 1,23,45,678. Every group takes at least one digit, so the marks cannot outnumber the digits.
    if (!m_grouping.empty() && !endsGrouping(m_grouping[0])) {
        size_t index = 0;
        size_t groupEnd = integerDigits; // counted from the left
        for (;;) {
            const size_t size = size_t(m_grouping[index]);
            // Equality stops too, or 123 with size 3 would start with a mark.
            if (groupEnd <= size) break;
            groupEnd -= size;
            marksAfter[markCount++] = groupEnd;
            if (index + 1 < m_grouping.size()) {
                if (endsGrouping(m_grouping[index + 1])) break;
                ++index;
            }
        }
    }
    out.clear();
    size_t from = 0;
    // The marks were found from right to left, so they are walked backwards to copy the digits in
    // reading order.
    for (size_t mark = markCount; mark-- > 0;) {
        out.append(digits + from, marksAfter[mark] - from);
        out += m_groupMark;
        from = marksAfter[mark];
    }
    out.append(digits + from, integerDigits - from);
    if (m_decimals > 0) {
        out += m_decimalMark;
        out.append(point + 1, size_t(end - point - 1));
    }
    return true;
}

bool MoneyForm::compose(double cents, char (&out)[textCapacity], size_t& length) const
{
    thread_local std::string number;
    if (!composeNumber(std::fabs(cents), number)) return false;
    const bool negative = cents < 0;
    const std::string& before = m_before[negative];
    const std::string& after = m_after[negative];
    length = before.size() + number.size() + after.size();
    // A length of 256 is refused to match strfmon, which needs a byte for its zero. None is
    // written here, so callers must go by length.
    if (length >= textCapacity) return false;
    char* cursor = out;
    const std::string* const parts[] = {&before, &number, &after};
    for (const std::string* part : parts) {
        std::memcpy(cursor, part->data(), part->size());
        cursor += part->size();
    }
    return true;
}

bool MoneyForm::learnSignPlaces()
{
    std::string one;
    if (!composeNumber(1.0, one)) return false;
    for (const bool negative : {false, true}) {
        char text[textCapacity];
        size_t length = 0;
        if (!libraryText(negative ? -1.0 : 1.0, text, length)) return false;
        const std::string library(text, length);
        // If the library writes -1 as "-$1.00", the number "1.00" is found at 2, leaving "-$"
        // before and nothing after. A number missing or found twice gives no certain place, so
        // learning fails.
        const size_t place = library.find(one);
        if (place == std::string::npos || library.find(one, place + 1) != std::string::npos) return false;
        m_before[negative] = library.substr(0, place);
        m_after[negative] = library.substr(place + one.size());
    }
    return true;
}

bool MoneyForm::agreesWithLibrary() const
{
    // The array's size counts its ending zero, so prefixes run from "9" to all 16 digits. At 16
    // digits doubles lie 2 apart and the fractions vanish, so that length tests grouping alone.
    for (size_t digits = 1; digits < sizeof checkedDigits; ++digits) {
        double whole = 0;
        std::from_chars(checkedDigits, checkedDigits + digits, whole);
        for (const double fraction : checkedFractions) {
            for (const double amount : {whole + fraction, -(whole + fraction)}) {
                char learnt[textCapacity], library[textCapacity];
                size_t learntLength = 0, libraryLength = 0;
                // compose is called directly because bytesOf, with m_learnt still false, would
                // compare the library with itself.
                if (!compose(amount, learnt, learntLength) || !libraryText(amount, library, libraryLength) ||
                    learntLength != libraryLength || std::memcmp(learnt, library, learntLength) != 0)
                    return false;
            }
        }
    }
    return true;
}

} // namespace Korvel
