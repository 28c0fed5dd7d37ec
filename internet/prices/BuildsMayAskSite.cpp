/*
 * Keeps the permission in a per-thread flag, false until a scope on that thread sets it.
 */
#include "internet/prices/BuildsMayAskSite.h"

namespace Korvel {

namespace {

thread_local bool buildsAskSite = false;

} // namespace

bool buildsMayAskSite()
{
    return buildsAskSite;
}

BuildsMayAskSiteScope::BuildsMayAskSiteScope() : RestoringFlag(buildsAskSite, true) {}

} // namespace Korvel
