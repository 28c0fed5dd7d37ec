#pragma once

#include "foundation/String.h"

#include <cstddef>
#include <string>

namespace Korvel {

// How the locale in force writes an amount of money: byte for byte as the C
// library's strfmon writes it with "%n" (currency sign and its place, sign or
// parentheses, decimal mark, grouping, the locale's count of decimals).
//
// The library's way costs a multi-precision conversion and a walk over the
// locale's rules at every amount, and a table shows thousands of amounts. So
// the form is learnt once per locale: the marks and grouping from the locale's
// facts, what stands before and after the digits from the library's own texts
// of 1 and -1; it is then checked against the library on amounts of every
// length, both signs and rounding halves. A locale whose texts the learnt
// form does not match exactly is left to the library at every amount.
class MoneyForm
{
public:
    // The form of the monetary and numeric locales in force, learnt again
    // when either changes; one per thread.
    static const MoneyForm& current();

    // The amount, already rounded to cents, in the locale's form; empty when
    // the text does not fit the library's 255 bytes.
    String write(double cents) const;
    // The same text appended as UTF-8, for the many amounts of a table.
    void appendUtf8(double cents, std::string& utf8) const;

    // Whether amounts are written by the learnt form rather than by the library.
    bool isLearnt() const { return m_learnt; }

private:
    MoneyForm();

    // Capacity of a written text, its terminating zero byte included.
    static constexpr size_t textCapacity = 256;

    bool learnSignPlaces();
    bool agreesWithLibrary() const;
    // The text by the learnt form into out; false when it does not fit.
    bool compose(double cents, char (&out)[textCapacity], size_t& length) const;
    // The digits, grouped, with the decimal mark: "1,234.50".
    bool composeNumber(double magnitude, std::string& out) const;
    // The library's text as bytes; false when it failed.
    static bool libraryText(double cents, char (&out)[textCapacity], size_t& length);
    // The text as bytes, by the learnt form or else by the library; false when neither writes it.
    bool bytesOf(double cents, char (&out)[textCapacity], size_t& length) const;

    std::string m_decimalMark;
    std::string m_groupMark;
    std::string m_grouping;
    int m_decimals = 2;
    // What stands before and after the digits, for amounts [0] from zero up, [1] below zero.
    std::string m_before[2];
    std::string m_after[2];
    bool m_learnt = false;
};

} // namespace Korvel
