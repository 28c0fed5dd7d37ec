/*
 * Sorts types by equality alone, so an unlisted value such as 0 or 6 is neither a credit nor an
 * external flow.
 */
#include "records/CashEventType.h"

namespace Korvel {

bool CashEventType::isCredit(long type)
{
    return type == Credit || type == Interest || type == Deposit;
}

bool CashEventType::isExternalFlow(long type)
{
    return type == Deposit || type == Withdrawal;
}

} // namespace Korvel
