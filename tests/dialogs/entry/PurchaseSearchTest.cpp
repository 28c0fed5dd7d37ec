// The purchase form's search button against the fixture quote site through
// the real price service: the stock search dialog, then the current price.
#include "../QuoteSiteDialogTest.h"

#include "dialogs/entry/BuySharesDialog.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using PurchaseSearch = QuoteSiteDialogTest;

// The fields of the form as shown: code, name, price.
std::vector<std::string> shownSearchFields(const BuySharesPanel& panel)
{
    // Filled from the fields and not from the panel's members, so the test sees what is displayed.
    // The number is left out because no case here types one.
    std::vector<std::string> shown;
    for (FX::FXTextField* field : {panel.codeField, panel.nameField, panel.priceField})
        shown.push_back(field->getText().text());
    return shown;
}

// Asked by the price service, not by the form. The typed text appears in it as entered, while the
// price question below names the code that the search found.
const std::string searchRetry = "question: There was a problem accessing the internet to search for\nbhp. \n"
                                "Do you want to retry?";
const std::string priceRetry = "question: There was a problem accessing the internet to get the current price for\n"
                               "BHP.AX. \nDo you want to retry?";
// The site answers the price page of the code with a failure: nothing to go offline for.
const std::string priceRefused = "question: The quote site refused the current price page of\nBHP.AX. \n"
                                 "Do you want to retry?";
// Follows a declined retry when the site could not be reached, so those cases queue two answers. A
// refusal by the site is asked about once only.
const std::string offlineQuestion = "question: If you are having problems with Internet access\n"
                                    "you should place Korvel into offline mode to speed operation.\n"
                                    "Put Korvel into offline mode now?";

} // namespace

// Each case runs a fresh dialog through the same clicks, and only the state of the site, the
// handling of the search dialog and the answers differ.
TEST_F(PurchaseSearch, WhatTheFormShowsAfterASearchOfTheQuoteSite)
{
    struct Case
    {
        const char* name;
        const char* typed;
        // Runs before the dialog is built. It is a std::function because some cases capture the
        // test itself to cut off a page or replace its handler.
        std::function<void()> arrange;
        std::vector<ModalDriver::Step> searchDialog; // none: the dialog never shows
        std::vector<bool> answers;
        std::vector<std::string> shown; // code, name, price
        std::vector<std::string> boxes; // the price service's own questions only
        size_t quoteRequests;
    };
    // Both steps do nothing inside the search dialog and differ only in the button that closes it.
    // Leaving the button out confirms the search.
    const auto confirm = inSearchDialog([](StockSearchDialog&) {});
    const auto cancel = inSearchDialog([](StockSearchDialog&) {}, "Cancel");
    // A quote request is expected only when the search ends with a code, so cancelling, finding
    // nothing and failing to search all expect 0. A price page that is cut off or answers 404
    // still counts as 1, because the request did reach the server.
    const Case cases[] = {
        {"found and priced", "bhp", [] {}, {confirm}, {},
         {"BHP.AX", "BHP BILLITON LIMITED in Australia", "12.34"}, {}, 1},
        {"cancelled", "bhp", [] {}, {cancel}, {}, {"bhp", "", "7"}, {}, 0},
        {"nothing found", "zzz", [] {}, {confirm}, {}, {"", "", "7"}, {}, 0},
        {"offline", "bhp", [] { service().goOffline(); }, {}, {}, {"bhp", "", "7"}, {}, 0},
        {"the search cannot reach the site", "bhp", [this] { cutOffPage(FixtureQuoteSite::SearchPath); }, {},
         {false, false}, {"bhp", "", "7"}, {searchRetry, offlineQuestion}, 0},
        {"the price cannot reach the site", "bhp", [this] { cutOffPage(FixtureQuoteSite::QuotePath); },
         {confirm}, {false, false}, {"BHP.AX", "BHP BILLITON LIMITED in Australia", "7"},
         {priceRetry, offlineQuestion}, 1},
        {"the site's 404 for the code's price", "bhp",
         [this] {
             server.handle(FixtureQuoteSite::QuotePath, [](const FixtureRequest&) {
                 FixtureResponse response;
                 response.status = 404;
                 response.reason = "Not Found";
                 return response;
             });
         },
         {confirm}, {false}, {"BHP.AX", "BHP BILLITON LIMITED in Australia", "7"}, {priceRefused}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        for (bool answer : c.answers) boxes.answer(answer);
        boxes.clear();
        // The count runs on across the cases, so the requests of one case are the difference from
        // this value.
        const size_t quotesBefore = requestsFor(FixtureQuoteSite::QuotePath);
        BuySharesDialog dialog(window, String());
        std::vector<std::string> shown, boxesAfterSearch;
        okCloses(dialog, [&] {
            typeInto(dialog.panel->codeField, c.typed);
            // Marks the price field: a 7 afterwards means that the search brought no price.
            typeInto(dialog.panel->priceField, "7");
            click(dialog.panel->searchButton);
            dialog.forceRefresh();
            shown = shownSearchFields(*dialog.panel);
            // Read before OK is pressed, because the form then refuses the number 0 with a box
            // that has nothing to do with the search.
            boxesAfterSearch = shownBoxes();
        }, c.searchDialog);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(boxesAfterSearch, c.boxes) << "the form itself reports no failed search or price";
        EXPECT_EQ(requestsFor(FixtureQuoteSite::QuotePath) - quotesBefore, c.quoteRequests);
        // A leftover answer would mean that an expected question was not asked, and it could
        // answer a question in the next case.
        EXPECT_EQ(boxes.unusedAnswers(), 0u);
        // A case may have gone offline or changed how a page is answered. Both would carry over to
        // the next row, so the service and the site are set up again.
        KorvelInternet::reset();
        site.serve();
    }
}
