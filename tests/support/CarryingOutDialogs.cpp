#include "support/CarryingOutDialogs.h"

#include "dialogs/AboutDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PortfolioPropertiesDialog.h"
#include "dialogs/entry/BuySharesPanel.h"
#include "dialogs/entry/EditSoldShareDialog.h"
#include "dialogs/entry/GetFloatPanel.h"
#include "dialogs/entry/ReceiveDividendsPanel.h"
#include "dialogs/entry/SellSharesPanel.h"
#include "dialogs/PanelDialog.h"
#include "dialogs/wizard/ChoosePortfolioPanel.h"
#include "dialogs/wizard/LoopControlPanel.h"
#include "dialogs/wizard/StartupWizard.h"
#include "foundation/Date.h"
#include "gui/GetStringDialog.h"
#include "gui/ListChoiceDialog.h"
#include "gui/ProgressDialog.h"
#include "support/DialogTestSupport.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"

#include "support/GTestBesideX11.h"

#include <string>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/keysym.h>

namespace Korvel::Test {

FXDEFMAP(CarryingOutDialogs) CarryingOutDialogsMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, CarryingOutDialogs::ID_TICK, CarryingOutDialogs::onTick),
};

FXIMPLEMENT(CarryingOutDialogs, FX::FXObject, CarryingOutDialogsMap, ARRAYNUMBER(CarryingOutDialogsMap))

namespace {

const int dialogTickMs = 10;
// How long an answered dialog may stay up (its OK may run a box or a
// progress dialog of its own first).
const int acceptedWithinMs = 10000;

bool titled(const FX::FXTopWindow& dialog, const char* part)
{
    return std::string(dialog.getTitle().text()).find(part) != std::string::npos;
}

// Picks the entry of the code in a list box of codes, or the first real one
// after the prompt, and tells the list's target as a click on it does.
void pickCode(FX::FXListBox* list, const std::string& code)
{
    int chosen = -1;
    for (int i = 0; i < list->getNumItems(); ++i)
        if (list->getItemText(i) == code.c_str() || (chosen < 0 && i > 0)) chosen = i;
    if (chosen < 0) return;
    list->setCurrentItem(chosen);
    list->getTarget()->handle(list, FXSEL(FX::SEL_COMMAND, list->getSelector()), reinterpret_cast<void*>(FX::FXival(chosen)));
}

void pickCode(FX::FXComboBox* combo, const std::string& code)
{
    const int listed = combo->findItem(code.c_str());
    if (listed >= 0) combo->setCurrentItem(listed);
    else combo->setText(code.c_str());
    combo->getTarget()->handle(combo, FXSEL(FX::SEL_COMMAND, combo->getSelector()), const_cast<char*>(combo->getText().text()));
}

// The portfolio's entry when the list offers it, else the first; every
// entry where several may be picked.
void pickPortfolio(ListChoiceDialog& dialog, const std::string& portfolio)
{
    for (FX::FXCheckButton* button : dialog.buttons) button->setCheck(TRUE);
    bool found = false;
    for (FX::FXRadioButton* button : dialog.radioButtons) found = found || button->getText() == portfolio.c_str();
    for (size_t i = 0; i < dialog.radioButtons.size(); ++i) {
        FX::FXRadioButton* button = dialog.radioButtons[i];
        button->setCheck(found ? button->getText() == portfolio.c_str() : i == 0);
    }
}

// From the welcome to the finish: a portfolio with its starting cash and
// nothing else, each loop page ticked as finished.
void walkWizard(StartupWizard& wizard)
{
    const auto next = [&wizard] { return wizard.onNext(wizard.nextButton, 0, nullptr) == 1; };
    if (!next()) return;
    wizard.choosePage->nameField->setText("Wizarded");
    if (!next()) return;
    wizard.cashPage->amount = 1000;
    wizard.cashPage->date = Date(Date::systemToday().julianDay() - 30);
    wizard.cashPage->descriptionText = "Opening";
    if (!next()) return;
    for (int page = 0; page < 20 && !wizard.onFinishPage(); ++page) {
        wizard.loopPage->finishedCheck->setCheck(TRUE);
        if (!next()) return;
    }
    ModalDriver::press(wizard, "Finish");
}

bool focusedTextField(FX::FXWindow& window)
{
    FX::FXWindow* focused = &window;
    while (focused->getFocus()) focused = focused->getFocus();
    return focused->isMemberOf(FXMETACLASS(FX::FXTextField));
}

// Return where the keyboard is, once the window manager has given it to the
// dialog, in its own time: in the field typed last, as the typist left it.
void confirmByKey(FX::FXTopWindow& dialog, FX::FXTextField* typedLast)
{
    const FX::FXID window = dialog.id();
    EXPECT_TRUE(processEventsUntil([window] { return inputFocus() == window; }, 5000))
        << "the dialog \"" << dialog.getTitle().text() << "\" never gets the keyboard";
    // A file dialog opens with the keys in File Name, where Return takes the name.
    if (dynamic_cast<FX::FXFileDialog*>(&dialog)) {
        EXPECT_TRUE(focusedTextField(dialog)) << "the file dialog opens with the keys outside File Name";
    } else if (typedLast) {
        typedLast->setFocus();
    }
    pressKey(XK_Return);
}

} // namespace

CarryingOutDialogs::CarryingOutDialogs(FX::FXApp* app, Answers answers) : m_app(app), m_answers(std::move(answers))
{
    m_app->addTimeout(this, ID_TICK, dialogTickMs);
}

CarryingOutDialogs::~CarryingOutDialogs()
{
    m_app->removeTimeout(this, ID_TICK);
}

long CarryingOutDialogs::onTick(FX::FXObject*, FX::FXSelector, void*)
{
    m_app->addTimeout(this, ID_TICK, dialogTickMs);
    auto* dialog = dynamic_cast<FX::FXTopWindow*>(m_app->getModalWindow());
    if (!dialog || !dialog->shown() || dynamic_cast<FX::FXMessageBox*>(dialog) || dynamic_cast<ProgressDialog*>(dialog))
        return 1;
    if (dialog == m_pending) {
        m_pendingMs += dialogTickMs;
        if (m_pendingMs < acceptedWithinMs) return 1;
        ADD_FAILURE() << "the dialog \"" << dialog->getTitle().text() << "\" stayed up after its answer";
        m_pending = nullptr;
        ModalDriver::close(*dialog);
        return 1;
    }
    m_pending = dialog;
    m_pendingMs = 0;
    m_answered.push_back(dialog->getTitle().text());
    m_typedLast = nullptr;
    answer(*dialog);
    // A dialog that closed in its answer may be followed by another made at
    // the same address.
    if (!dialog->shown() || m_app->getModalWindow() != dialog) m_pending = nullptr;
    return 1;
}

void CarryingOutDialogs::answer(FX::FXTopWindow& dialog)
{
    const std::string& code = m_answers.code;
    if (auto* list = dynamic_cast<ListChoiceDialog*>(&dialog)) {
        pickPortfolio(*list, m_answers.portfolio);
    } else if (auto* text = dynamic_cast<GetStringDialog*>(&dialog)) {
        type(text->textField, titled(dialog, "Stock") ? code.c_str() : titled(dialog, "Rename") ? "Renamed" : "Fresh");
    } else if (auto* buy = dynamic_cast<PanelDialog<BuySharesPanel>*>(&dialog)) {
        if (buy->panel->codeField->getText().empty()) type(buy->panel->codeField, code.c_str());
        type(buy->panel->numberField, "120");
        type(buy->panel->priceField, m_answers.priceOf(buy->panel->codeField->getText().text()).c_str());
    } else if (auto* sell = dynamic_cast<PanelDialog<SellSharesPanel>*>(&dialog)) {
        if (sell->panel->codeList->isEnabled()) pickCode(sell->panel->codeList, code);
        type(sell->panel->priceField, "3");
        type(sell->panel->brokerageField, "20");
    } else if (auto* dividend = dynamic_cast<PanelDialog<ReceiveDividendsPanel>*>(&dialog)) {
        if (dividend->panel->codeCombo->isEnabled()) pickCode(dividend->panel->codeCombo, code);
        type(dividend->panel->sharesHeldField, "100");
        type(dividend->panel->rateField, "0.1");
    } else if (auto* cash = dynamic_cast<PanelDialog<GetFloatPanel>*>(&dialog)) {
        type(cash->panel->amountField, "50");
    } else if (auto* sale = dynamic_cast<EditSoldShareDialog*>(&dialog)) {
        type(sale->sellPriceField, "4");
    } else if (auto* files = dynamic_cast<FX::FXFileDialog*>(&dialog)) {
        files->setFilename((titled(dialog, "Export") ? m_answers.exportFile : m_answers.importFile).c_str());
    } else if (auto* wizard = dynamic_cast<StartupWizard*>(&dialog)) {
        return walkWizard(*wizard);
    } else if (!dynamic_cast<PortfolioPropertiesDialog*>(&dialog) && !dynamic_cast<OptionsDialog*>(&dialog) &&
               !dynamic_cast<AboutDialog*>(&dialog)) {
        ADD_FAILURE() << "a dialog the command matrix cannot answer: \"" << dialog.getTitle().text() << "\"";
        return ModalDriver::close(dialog);
    }
    if (m_answers.confirmByKeys) confirmByKey(dialog, m_typedLast);
    else ModalDriver::press(dialog, "OK");
}

void CarryingOutDialogs::type(FX::FXTextField* field, const char* text)
{
    typeInto(field, text);
    m_typedLast = field;
}

} // namespace Korvel::Test
