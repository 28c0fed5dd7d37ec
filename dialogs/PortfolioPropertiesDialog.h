#pragma once

#include "gui/Dialog.h"

namespace Korvel {

class SharePortfolioUser;

// Sets or clears the index a portfolio is compared with: a quote-site code
// such as "^AORD", picked from ten common indexes or found by a search of
// the quote site's index codes. OK always closes; after execute() returned 1
// the caller stores comparisonIndex (UTF-8; empty clears the index). The
// index name is shown only and never stored.
class PortfolioPropertiesDialog : public Dialog
{
    FXDECLARE(PortfolioPropertiesDialog)

public:
    enum {
        ID_SEARCH_CODE = Dialog::ID_LAST, // 62
        ID_LAST
    };

    // One of the indexes offered before a search: its code and its entry as shown.
    struct CommonIndex
    {
        const char* code;
        const char* text;
    };
    static const CommonIndex commonIndexes[10];

    PortfolioPropertiesDialog(FX::FXWindow* owner, SharePortfolioUser* user);

    long onSearchCode(FX::FXObject* sender, FX::FXSelector sel, void* data);

    FX::FXString comparisonIndex;
    FX::FXDataTarget comparisonIndexTarget;
    FX::FXString indexName;
    FX::FXDataTarget indexNameTarget;

    FX::FXTextField* comparisonIndexField = nullptr;
    FX::FXTextField* indexNameField = nullptr;
    FX::FXButton* searchButton = nullptr;

protected:
    PortfolioPropertiesDialog() = default;

private:
    // The list of common indexes; true when one was picked (and taken).
    bool pickCommonIndex();
    void searchIndexCodes();
    // Takes the code and name into the fields at once.
    void takeIndex(const String& code, const String& name);
};

} // namespace Korvel
