/*
 * Supplies the building blocks the entry forms share: rows, fields, buttons and comment boxes laid
 * out alike, and the texts for dates and titles. Widgets are created under the parent passed in,
 * which owns them, and the fields and comment boxes are tied to a caller's data target, which must
 * outlive them. chooseDate() and showMember() serve the running form, the first to change a date
 * with its text, the second to push a member into its widget.
 */
#include "dialogs/entry/EntryFields.h"

#include "gui/MainWindow.h"
#include "gui/CalendarDialog.h"
#include "dialogs/DialogServices.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSharePortfolio.h"

#include <string>

namespace Korvel {

FX::FXString shortDateText(const Date& date)
{
    return FX::FXString(date.toString(6).toUTF8().c_str());
}

FX::FXString editTitle(const char16_t* what, const String& code, const Date& date)
{
    // Uses the same date format as shortDateText(), so the title and the date field show a date
    // alike.
    return FX::FXString((String(what) + code + u" on " + date.toString(6)).toUTF8().c_str());
}

bool chooseDate(FX::FXWindow* form, Date& date, FX::FXString& text)
{
    // Over the form, not the main window: the form is what takes the keys again when the calendar closes.
    if (!CalendarDialog::choose(form->getShell(), String(u"Choose the date"), date)) return false;
    // Reached only after a choice; when the calendar is cancelled the text stays as it was.
    text = shortDateText(date);
    return true;
}

void showMember(FX::FXDataTarget& target, FX::FXWindow* widget)
{
    if (!widget) return;
    // Sends the target the update message a widget would send for itself, with the widget as
    // sender, so the target answers by setting the member's value in it. Calling it directly does
    // not wait for the toolkit's own update round.
    target.handle(widget, FXSEL(FX::SEL_UPDATE, FX::FXDataTarget::ID_VALUE), nullptr);
}

FX::FXLabel* rowLabel(FX::FXComposite* row, const char* text)
{
    return new FX::FXLabel(row, text, nullptr, FX::LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
}

FX::FXHorizontalFrame* entryRow(FX::FXComposite* parent)
{
    return new FX::FXHorizontalFrame(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

FX::FXTextField* entryField(FX::FXComposite* row, FX::FXDataTarget& target, FX::FXuint style, int x)
{
    // The same for every field, so their default widths match and buttons placed after them line
    // up.
    const int columns = 20;
    // The x counts only with LAYOUT_FIX_X, which is why the flag is added here and not left to the
    // callers.
    return new FX::FXTextField(row, columns, &target, FX::FXDataTarget::ID_VALUE, style | FX::LAYOUT_FIX_X, x, 0, 0, 0,
                               2, 2, 2, 2);
}

int normalTextWidth(const char* text)
{
    FX::FXFont* font = FX::FXApp::instance()->getNormalFont();
    // Forms measure labels in their constructors, when the font may not exist on the display yet,
    // and it has no real widths before that. Creating it again later does no harm.
    font->create();
    return font->getTextWidth(text, static_cast<FX::FXuint>(std::char_traits<char>::length(text)));
}

FX::FXButton* iconButton(FX::FXComposite* row, const char* tip, const char* fallbackLabel, FX::FXObject* target,
                         FX::FXSelector id, FX::FXuint style, int x)
{
    FX::FXIcon* icon = DialogServices::installed().searchIcon;
    // The toolkit splits a button's text at the tabs into label, tooltip and status line help.
    // Without an icon the search button gets "Search", then its tip twice; with one the label part
    // is empty and the icon stands alone.
    FX::FXString text = FX::FXString(icon ? "" : fallbackLabel) + "\t" + tip + "\t" + tip;
    return new FX::FXButton(row, text, icon, target, id, style | FX::LAYOUT_FIX_X, x, 0, 0, 0, 2, 2, 2, 2);
}

FX::FXTextField* labelledField(FX::FXComposite* parent, const char* label, FX::FXDataTarget& target,
                               FX::FXuint style, int x)
{
    FX::FXHorizontalFrame* row = entryRow(parent);
    rowLabel(row, label);
    // Only the field is returned; a caller that adds a button to the row reaches it through the
    // field's parent.
    return entryField(row, target, style, x);
}

FX::FXText* commentBox(FX::FXComposite* parent, const char* title, FX::FXDataTarget& target, FX::FXuint textOptions,
                       int textWidth)
{
    FX::FXGroupBox* group = new FX::FXGroupBox(parent, title, FX::FRAME_GROOVE | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                               0, 0, 0, 0, 10, 10, 10, 10, 0, 0);
    FX::FXHorizontalFrame* sunken = new FX::FXHorizontalFrame(
        group, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // textWidth takes effect only when textOptions hold LAYOUT_FIX_WIDTH, as in the purchase form,
    // which asks for 400; the sale dialog fills the width instead.
    return new FX::FXText(sunken, &target, FX::FXDataTarget::ID_VALUE, FX::TEXT_NO_TABS | textOptions, 0, 0, textWidth,
                          0, 0, 0, 0, 0);
}

// Returns UTF-8 copies in the portfolio's order, one for each held share entry. A code that occurs
// twice is listed twice, and no holdings give an empty list.
std::vector<FX::FXString> heldCodes(const SharePortfolioUser& portfolio)
{
    std::vector<FX::FXString> codes;
    const XMLHeldShares* held = portfolio.portfolio()->heldShares();
    for (unsigned i = 0; i < held->heldShareCount(); ++i)
        codes.emplace_back(held->heldShare(i)->code()->value().toUTF8().c_str());
    return codes;
}

} // namespace Korvel
