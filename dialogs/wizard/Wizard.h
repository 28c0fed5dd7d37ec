#pragma once

#include "dialogs/GUIPanel.h"
#include "dialogs/wizard/WizardHistoryEntry.h"

#include <deque>
#include <map>
#include <memory>

namespace Korvel {

// The program's multi-page dialog: an intro page, numbered pages and a finish
// page, with "< Back", "Next >" (on the finish page "Finish") and "Cancel".
// The intro and finish pages share a face with a tall picture at the left;
// the numbered pages share one with a header band that shows the page's title
// and description, read from the panel each time the page is entered.
//
// A subclass builds its panels in this order: the intro and finish panels in
// introParent(), each page in the switcher nextPageIndex() returns (page i is
// child i of that switcher) and registered with its index; then showIntro().
// Next checks the page on screen with its validate() before it leaves it, and
// by default moves to the page with the next index, then to the finish page.
// A subclass overrides the button handlers to act on its pages and jump with
// setToPage(). Every face shown is pushed on the history, which Back walks one
// entry at a time. execute() answers 1 after Finish and 0 after Cancel.
//
// Esc and a close request from the window manager reach onCancel, so that a
// subclass's cancel work always runs; on the finish page, where Cancel is
// greyed out, they are ignored.
//
// Every handler holds the main mutex for its whole run and reports an
// Exception under "<Class>::<handler> failed.", staying where it was.
class Wizard : public FX::FXDialogBox
{
    FXDECLARE(Wizard)

public:
    enum {
        ID_CANCEL_WIZARD = 62,
        ID_NEXT = 63,
        ID_BACK = 64,
        ID_FINISH = 65,
        ID_LAST
    };
    static_assert(int(FX::FXDialogBox::ID_LAST) <= int(ID_CANCEL_WIZARD), "the wizard's ids must follow the toolkit's");

    // The two differ only in the owner. A null side picture means the built-in
    // one; a passed one is the caller's and is scaled in place to 165 x 390.
    // A null header picture shows none.
    Wizard(FX::FXApp* owner, const String& title, FX::FXImage* sideImage, FX::FXImage* headerImage);
    Wizard(FX::FXWindow* owner, const String& title, FX::FXImage* sideImage, FX::FXImage* headerImage);
    ~Wizard() override;

    // Where the subclass creates the intro panel first and the finish panel second.
    FX::FXComposite* introParent();
    // Gives the next page its index and the switcher to create it in.
    FX::FXComposite* nextPageIndex(int& index);
    // A second registration of the same panel replaces its index.
    void registerPage(GUIPanel* page, int index);
    void setIntroPage(GUIPanel* page);
    void setFinishPage(GUIPanel* page);

    // Shows a registered page and pushes it on the history. Throws, changing
    // nothing, for a panel that was never registered.
    void setToPage(GUIPanel* page);
    void showIntro();
    // Turns Next into Finish for good and greys out Back and Cancel.
    void showFinish();

    // Of the face on screen; null, false, false and -1 before the first is shown.
    GUIPanel* currentPage() const;
    bool onIntroPage() const;
    bool onFinishPage() const;
    // The page's index; -1 on the intro or finish page.
    int currentPageIndex() const;
    void setBackEnabled(bool enabled);

    virtual long onCancel(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // 1 when the wizard moved on, 0 when the page refused its input.
    virtual long onNext(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // 1 when the wizard went back, 0 on the intro page or with nothing to go back to.
    virtual long onBack(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onFinish(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // Esc and the window manager's close request.
    long onCloseRequest(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // Return presses Next (or Finish) wherever the focus stands (DialogKeys).
    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);

    void create() override;

    FX::FXButton* backButton = nullptr;
    FX::FXButton* nextButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    FX::FXSwitcher* mainSwitcher = nullptr;
    FX::FXHorizontalFrame* introFrame = nullptr;
    FX::FXVerticalFrame* pageFrame = nullptr;
    FX::FXLabel* introTitle = nullptr;
    FX::FXLabel* introDescription = nullptr;
    FX::FXSwitcher* introSwitcher = nullptr;
    FX::FXLabel* headerTitle = nullptr;
    FX::FXLabel* headerDescription = nullptr;
    FX::FXSwitcher* pageSwitcher = nullptr;
    int pageCount = 0;
    FX::FXImage* sideImage = nullptr;
    FX::FXImage* headerImage = nullptr;
    FX::FXImageFrame* sideImageFrame = nullptr;
    FX::FXImageFrame* headerImageFrame = nullptr;
    std::unique_ptr<FX::FXFont> titleFont;
    std::unique_ptr<FX::FXFont> headerFont;
    std::unique_ptr<FX::FXFont> textFont;
    std::deque<WizardHistoryEntry> history;
    std::map<GUIPanel*, int> pages;
    GUIPanel* introPage = nullptr;
    GUIPanel* finishPage = nullptr;
    std::unique_ptr<FX::FXImage> defaultSideImage;

    static const int sideImageWidth = 165;
    static const int sideImageHeight = 390;
    static const int headerImageSize = 64;

protected:
    Wizard() = default;

    // The framework's own steps, without the handler's lock and report, for
    // subclasses that do them inside their own handler. moveNext checks the
    // page on screen first; advance moves on without asking it.
    bool moveNext();
    void advance();
    bool moveBack();

private:
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    void buildLayout();
    void buildIntroFace();
    void buildPageFace();
    void buildButtons();
    // The focus on the first field of the face shown, else on Next.
    void focusFace();
    void prepareSideImage();
    // The registered page with that index, else the finish page.
    void showPageOrFinish(int index);
    void display(const WizardHistoryEntry& entry);
};

} // namespace Korvel
