#pragma once

// Dialogs against the fixture quote site through the real price service: the
// locator files in the Config folder point at a site of the test's own, the
// program's dialog services are in force, and the test holds the main mutex
// as every handler that opens these dialogs does.
#include "dialogs/DialogServices.h"
#include "dialogs/StockSearchDialog.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Korvel::Test {

class QuoteSiteDialogTest : public EntryDialogTest
{
protected:
    void SetUp() override
    {
        EntryDialogTest::SetUp();
        site.writeLocatorFiles(configFolder());
        DialogServices::installProgramServices(nullptr, nullptr);
    }
    void TearDown() override
    {
        if (KorvelInternet::hasInstance()) KorvelInternet::reset();
        for (const String& name : {currentPriceLocatorsFileName, codeSearchLocatorsFileName,
                                   historicalPricesLocatorsFileName})
            std::filesystem::remove(configFolder() + name.toUTF8());
        EntryDialogTest::TearDown();
    }

    static std::string configFolder()
    {
        return Platform::Instance()->configDirectory(UserInteraction::current().productName()).toUTF8();
    }
    static KorvelInternet& service() { return *KorvelInternet::Instance(); }

    void addQuote(const char* code, const char* name, const char* market, const char* price = "1.00")
    {
        site.addQuote({code, name, market, price, true, false});
    }

    // The page answers every request with 500 from now on: the site's answer
    // about the page, with a status of its own that the dialogs' failures tell.
    void failPage(const char* path)
    {
        server.handle(path, [](const FixtureRequest&) {
            FixtureResponse response;
            response.status = 500;
            response.reason = "Internal Server Error";
            return response;
        });
    }
    // Every request for the page finds its connection refused from now on:
    // the site cannot be reached.
    void cutOffPage(const char* path) { server.refuseConnection(path); }

    size_t requestsFor(const std::string& path) const
    {
        const auto requests = server.requests();
        return size_t(std::count_if(requests.begin(), requests.end(),
                                    [&path](const FixtureRequest& request) { return request.path == path; }));
    }

    // A step for the search dialog's modal loop: look reads it, then the
    // button is pressed.
    static ModalDriver::Step inSearchDialog(const std::function<void(StockSearchDialog&)>& look,
                                            const char* button = "OK")
    {
        return [look, button](FX::FXTopWindow& modal) {
            auto* search = dynamic_cast<StockSearchDialog*>(&modal);
            ASSERT_NE(search, nullptr) << "the stock search did not open";
            look(*search);
            ModalDriver::press(modal, button);
        };
    }

    FixtureWebServer server;
    FixtureQuoteSite site{server};

private:
    MainMutex::Lock m_lock{mainMutex()};
};

} // namespace Korvel::Test
