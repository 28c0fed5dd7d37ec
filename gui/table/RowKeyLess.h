#pragma once

#include "foundation/String.h"

namespace Korvel {

class RowKey;

// How two texts of a table compare: the row keys of a table, and the shown
// texts of a column when the rows are ordered by it.
//   Text              by their 16-bit units ("10" before "9")
//   DatesLaterFirst   as locale short dates, the later first
//   DatesEarlierFirst as locale short dates, the earlier first
//   LenientNumber     by their digits, "-", "." and "+" read as a number, so
//                     currency signs and thousands separators do not count
//   Percentage        as a number with its trailing "%" dropped
//   Number            as a number, commas ignored
// A text that is no number reads as 0, so "error" cells sort as 0. Any other
// value of the kind orders as Text.
enum class SortKind : int {
    Text = 0,
    DatesLaterFirst = 1,
    DatesEarlierFirst = 2,
    LenientNumber = 3,
    Percentage = 4,
    Number = 5,
};

// The order of one SortKind; a strict weak order on any texts. Comparing
// dates parses the texts as the locale's short date and throws that parser's
// Exception for a text that is none.
class RowKeyLess
{
public:
    explicit RowKeyLess(SortKind sortKind = SortKind::Text) : kind(sortKind) {}

    bool operator()(const String& a, const String& b) const { return (*this)(key(a), key(b)); }
    // Row keys read once when their rows were added; a text is read at each
    // comparison, so that a table's rows can be looked up by their key texts.
    using is_transparent = void;
    bool operator()(const RowKey& a, const RowKey& b) const;
    bool operator()(const RowKey& a, const String& b) const;
    bool operator()(const String& a, const RowKey& b) const;

    // A text's place in the order, read once: sorting many texts compares
    // keys instead of parsing each text again at every comparison. The key of
    // a Text order refers to the text, which must outlive it.
    struct Key
    {
        double number;
        const String* text;
    };
    Key key(const String& text) const;
    bool operator()(const Key& a, const Key& b) const;

    // Whether texts compare as texts rather than as the numbers or dates they show.
    bool ordersText() const;

    SortKind kind;
};

} // namespace Korvel
