#pragma once

namespace Korvel {

// The kind of a cash movement, held as a whole number in the "Type" child of a
// cash event. Credit kinds add to the cash balance; every other value, unknown
// ones included, counts as money going out. Deposits and withdrawals are the
// external flows: money crossing the portfolio's boundary.
namespace CashEventType {

enum : long {
    Credit = 1,     // a sale's proceeds, a cash dividend
    Debit = 2,      // a purchase's cost, an account fee
    Interest = 3,   // interest on the cash reserve
    Deposit = 4,    // cash paid in from outside
    Withdrawal = 5, // cash taken out
};

bool isCredit(long type);
bool isExternalFlow(long type);

} // namespace CashEventType

} // namespace Korvel
