#pragma once

#include "dialogs/GUIPanel.h"
#include "foundation/Date.h"
#include "foundation/String.h"

#include <fx.h>

#include <vector>

namespace Korvel {

class SharePortfolioUser;

// How the entry forms build their rows and show their members.

// The frame of an entry form's fields and lists.
constexpr FX::FXuint sunkenFrame = FX::FRAME_SUNKEN | FX::FRAME_THICK;

// Shows the member in its widget at once, as the next GUI update would; also
// while the user is editing the widget, when the toolkit skips its update.
// A widget the form does not show (null) is left out.
void showMember(FX::FXDataTarget& target, FX::FXWindow* widget);

// A label that starts a row of an entry form.
FX::FXLabel* rowLabel(FX::FXComposite* row, const char* text);
// A row of an entry form: fills the width, padding 4, spacing 4.
FX::FXHorizontalFrame* entryRow(FX::FXComposite* parent);
// A text field of 20 columns at x in its row, bound to its member.
FX::FXTextField* entryField(FX::FXComposite* row, FX::FXDataTarget& target, FX::FXuint style, int x);
// The width of a text in the application's normal font.
int normalTextWidth(const char* text);
// A button with the search icon and the tool tip (text "\ttip\ttip"); where
// the icon is missing it shows the fallback label instead.
FX::FXButton* iconButton(FX::FXComposite* row, const char* tip, const char* fallbackLabel, FX::FXObject* target,
                         FX::FXSelector id, FX::FXuint style, int x);
// A row of a label and its text field; answers the field.
FX::FXTextField* labelledField(FX::FXComposite* parent, const char* label, FX::FXDataTarget& target,
                               FX::FXuint style, int x);
// The group box of a form's free comment, holding its text area; answers the text area.
FX::FXText* commentBox(FX::FXComposite* parent, const char* title, FX::FXDataTarget& target, FX::FXuint textOptions,
                       int textWidth = 0);

// The date as the locale's short date, for a date field.
FX::FXString shortDateText(const Date& date);

// The title of a dialog that edits a recorded entry: what, the code, " on "
// and the date as the locale's short date ("Edit dividend of BHP.AX on 3/5/2006").
FX::FXString editTitle(const char16_t* what, const String& code, const Date& date);

// Runs the calendar ("Choose the date") over the form the widget stands in,
// opened on the given date. On OK the chosen day goes into date and its short
// date text into text; Cancel changes neither. Answers whether a day was
// chosen. The form's focus stays where it was, on what opened the calendar.
bool chooseDate(FX::FXWindow* form, Date& date, FX::FXString& text);

// The code of every holding of the portfolio, in recorded order.
std::vector<FX::FXString> heldCodes(const SharePortfolioUser& portfolio);

// Fills a share list (a list box or a combo box) with the first entry and the
// codes, sorted by label (compareListItemLabels), the first entry current.
template <class List>
void fillShareList(List* list, const FX::FXString& first, const std::vector<FX::FXString>& codes)
{
    list->clearItems();
    list->appendItem(first);
    for (const FX::FXString& code : codes) list->appendItem(code);
    list->setSortFunc(compareListItemLabels);
    list->sortItems();
    for (FX::FXint i = 0; i < list->getNumItems(); ++i)
        if (list->getItemText(i) == first) {
            list->setCurrentItem(i);
            break;
        }
}

} // namespace Korvel
