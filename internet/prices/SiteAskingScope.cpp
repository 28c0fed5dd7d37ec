/*
 * Keeps one thread flag behind both the question and the scope, so that siteMayBeAsked reads what
 * a scope has set.
 */
#include "internet/prices/SiteAskingScope.h"

namespace Korvel {

namespace {

const ThreadFlag& siteAskingFlag()
{
    static const ThreadFlag flag;
    return flag;
}

} // namespace

bool siteMayBeAsked()
{
    return siteAskingFlag().isSet();
}

SiteAskingScope::SiteAskingScope() : ThreadFlag::Scope(siteAskingFlag(), true) {}

} // namespace Korvel
