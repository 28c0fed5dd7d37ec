#pragma once

#include "tables/PortfolioCommands.h"

#include <functional>
#include <string>
#include <vector>

namespace Korvel::Test {

// A portfolio's item as its tables and child items see it: records what it
// is asked to do. On portfolioChanged it runs onChanged, which rebuilds the
// views as the item would.
class RecordingPortfolioCommands : public PortfolioCommands
{
public:
    void buyShares(const String& code) override { calls.push_back("buyShares " + code.toUTF8()); }
    void sellShares(const String& code) override { calls.push_back("sellShares " + code.toUTF8()); }
    void portfolioChanged() override
    {
        calls.emplace_back("portfolioChanged");
        if (onChanged) onChanged();
    }
    long onReceiveDividends(FX::FXObject*, FX::FXSelector, void*) override { return record("onReceiveDividends"); }
    long onReceiveInterest(FX::FXObject*, FX::FXSelector, void*) override { return record("onReceiveInterest"); }
    long onDepositCash(FX::FXObject*, FX::FXSelector, void*) override { return record("onDepositCash"); }
    long onWithdrawCash(FX::FXObject*, FX::FXSelector, void*) override { return record("onWithdrawCash"); }

    std::vector<std::string> calls;
    std::function<void()> onChanged;

private:
    long record(const char* call)
    {
        calls.emplace_back(call);
        return 1;
    }
};

} // namespace Korvel::Test
