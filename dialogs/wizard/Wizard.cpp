/*
 * Builds a dialog with two faces and steps through its panels. Every move ends in display(), which
 * turns one history entry into child numbers for two nested switchers, the title and description
 * texts and the focus. Next runs through moveNext(), advance() and showPageOrFinish() and pushes
 * an entry; Back pops one and shows the entry beneath it. The last history entry is thus the one
 * record of what is on screen, and the page queries read nothing else. Panels must exist and be
 * registered before they are shown.
 */
#include "dialogs/wizard/Wizard.h"

#include "gui/Handler.h"
#include "gui/Pictures.h"
#include "gui/Dialog.h"
#include "gui/DialogKeys.h"
#include "foundation/Exception.h"

#include <PictureData.h>

namespace Korvel {

// The four button handlers are virtual, so a subclass's override is reached through these same
// entries. A message without an entry falls through to the map of FXDialogBox.
FXDEFMAP(Wizard) WizardMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, Wizard::ID_CANCEL_WIZARD, Wizard::onCancel),
    FXMAPFUNC(FX::SEL_COMMAND, Wizard::ID_NEXT, Wizard::onNext),
    FXMAPFUNC(FX::SEL_COMMAND, Wizard::ID_BACK, Wizard::onBack),
    FXMAPFUNC(FX::SEL_COMMAND, Wizard::ID_FINISH, Wizard::onFinish),
    // The toolkit sends its own cancel for Esc, and closes on the window
    // manager's request without asking the wizard's Cancel.
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL, Wizard::onCloseRequest),
    FXMAPFUNC(FX::SEL_CLOSE, 0, Wizard::onCloseRequest),
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, Wizard::onKeyPress),
};

FXIMPLEMENT(Wizard, FX::FXDialogBox, WizardMap, ARRAYNUMBER(WizardMap))

using DialogFace::black;
using DialogFace::buttonHeight;
using DialogFace::buttonWidth;
using DialogFace::white;

namespace {

const char* const wizardFontFace = "Ariel";
// LAYOUT_FIX_X makes the x given to textLabel() count; without it the frame would place the label
// itself.
const FX::FXuint labelOptions = FX::ICON_BEFORE_TEXT | FX::JUSTIFY_LEFT | FX::LAYOUT_FIX_X;
const FX::FXuint fillBoth = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y;

// The caller owns the font. It is created at once because buildPageFace() measures text with it
// while the dialog is still under construction.
FX::FXFont* makeWizardFont(FX::FXApp* app, unsigned points, unsigned weight)
{
    auto* font = new FX::FXFont(app, wizardFontFace, points, weight, FX::FXFont::Straight);
    font->create();
    return font;
}

void paintWhite(FX::FXWindow* window)
{
    window->setBackColor(white);
}

// A white label at x in the given font; the text is set when a face is shown.
FX::FXLabel* textLabel(FX::FXComposite* parent, int x, FX::FXFont* font, int left, int right, int top, int bottom)
{
    auto* label = new FX::FXLabel(parent, FX::FXString(), nullptr, labelOptions, x, 0, 0, 0, left, right, top, bottom);
    label->setFont(font);
    paintWhite(label);
    return label;
}

// The 20-pixel margin left of the panels of both faces.
void margin(FX::FXComposite* parent, bool white)
{
    auto* frame = new FX::FXVerticalFrame(parent, fillBoth | FX::LAYOUT_FIX_WIDTH, 0, 0, 20, 0, 0, 0, 0, 0);
    // The flag hides the colour of the same name inside this function; paintWhite() stands outside
    // its scope and still sees the colour.
    if (white) paintWhite(frame);
}

// The panel must not be null, so setIntroPage() and setFinishPage() have to be called before their
// faces are shown.
void showTexts(FX::FXLabel* title, FX::FXLabel* description, const GUIPanel* panel)
{
    title->setText(literalLabelText(panel->title));
    description->setText(literalLabelText(panel->description));
}

} // namespace

// Both pictures are stored before buildLayout() runs, because it reads them. The zero width and
// height let the dialog take its size from its contents.
Wizard::Wizard(FX::FXApp* owner, const String& title, FX::FXImage* side, FX::FXImage* header)
    : FX::FXDialogBox(owner, title.toUTF8().c_str(), FX::DECOR_TITLE | FX::DECOR_BORDER, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0),
      sideImage(side), headerImage(header)
{
    buildLayout();
}

Wizard::Wizard(FX::FXWindow* owner, const String& title, FX::FXImage* side, FX::FXImage* header)
    : FX::FXDialogBox(owner, title.toUTF8().c_str(), FX::DECOR_TITLE | FX::DECOR_BORDER, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0),
      sideImage(side), headerImage(header)
{
    buildLayout();
}

// Both containers hold plain pointers, so clearing them deletes no panel; FOX deletes child
// windows along with their parent.
Wizard::~Wizard()
{
    history.clear();
    pages.clear();
}

// The order matters: labels and the header height need the fonts, and the intro face needs the
// side picture at its final size.
void Wizard::buildLayout()
{
    FX::FXApp* app = getApp();
    titleFont.reset(makeWizardFont(app, 15, FX::FXFont::Bold));
    headerFont.reset(makeWizardFont(app, 10, FX::FXFont::Bold));
    textFont.reset(makeWizardFont(app, 10, FX::FXFont::Normal));

    // introFrame becomes child 0 and pageFrame child 1 of this switcher, the two values isPage can
    // take, so they must be created in this order.
    mainSwitcher = new FX::FXSwitcher(this, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    introFrame = new FX::FXHorizontalFrame(mainSwitcher, fillBoth, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    pageFrame = new FX::FXVerticalFrame(mainSwitcher, fillBoth, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    prepareSideImage();
    buildIntroFace();
    buildPageFace();
    new FX::FXSeparator(this, FX::SEPARATOR_GROOVE | FX::LAYOUT_FILL_X);
    buildButtons();
}

void Wizard::prepareSideImage()
{
    if (!sideImage) {
        // defaultSideImage owns the built-in picture while sideImage only points at it; a picture
        // passed in is never owned here.
        defaultSideImage.reset(Pictures::image(getApp(), PictureData::side));
        sideImage = defaultSideImage.get();
    }
    // Width and height are scaled independently, without keeping proportions: 330 x 780 is halved
    // to 165 x 390, while 165 x 400 loses height only.
    if (sideImage->getWidth() == sideImageWidth && sideImage->getHeight() == sideImageHeight) return;
    // A picture already on the display may have given its pixels up; fetch them back so scaling keeps the picture.
    const bool onDisplay = sideImage->id() != 0;
    if (onDisplay && !sideImage->getData()) sideImage->restore();
    sideImage->scale(sideImageWidth, sideImageHeight, 0);
    // The display holds its own copy of the pixels, which must be brought up to date after
    // scaling; a picture with no id has no such copy yet.
    if (onDisplay) sideImage->render();
}

void Wizard::buildIntroFace()
{
    sideImageFrame = new FX::FXImageFrame(introFrame, sideImage, fillBoth | FX::FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0);
    sideImageFrame->setBackColor(black);
    auto* column = new FX::FXVerticalFrame(introFrame, fillBoth, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    paintWhite(column);
    introTitle = textLabel(column, 20, titleFont.get(), 0, 10, 20, 0);
    introDescription = textLabel(column, 20, textFont.get(), 0, 10, 2, 2);
    auto* row = new FX::FXHorizontalFrame(column, fillBoth, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    paintWhite(row);
    margin(row, true);
    introSwitcher = new FX::FXSwitcher(row, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    paintWhite(introSwitcher);
}

void Wizard::buildPageFace()
{
    // Room for one title line and two description lines plus a fixed 40. If a line is 16 pixels
    // high in both fonts, the band is 16 + 32 + 40 = 88 pixels high.
    const int headerHeight =
        headerFont->getTextHeight("K", 1) + 2 * textFont->getTextHeight("K", 1) + 40;
    auto* band = new FX::FXHorizontalFrame(pageFrame, fillBoth | FX::LAYOUT_FIX_HEIGHT, 0, 0, 0, headerHeight, 0, 10,
                                           10, 0, 4, 4);
    paintWhite(band);
    auto* texts = new FX::FXVerticalFrame(band, fillBoth, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    paintWhite(texts);
    headerTitle = textLabel(texts, 10, headerFont.get(), 2, 2, 2, 2);
    headerDescription = textLabel(texts, 20, textFont.get(), 2, 2, 2, 2);
    // Without a header picture headerImageFrame stays null, so test it before use. The picture is
    // not scaled to the frame, unlike the side picture.
    if (headerImage)
        headerImageFrame = new FX::FXImageFrame(band, headerImage,
                                                FX::FRAME_NONE | FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0, 0,
                                                headerImageSize, headerImageSize, 0, 0, 0, 0);
    new FX::FXSeparator(pageFrame, FX::SEPARATOR_GROOVE | FX::LAYOUT_FILL_X);
    auto* row = new FX::FXHorizontalFrame(pageFrame, fillBoth, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    margin(row, false);
    pageSwitcher = new FX::FXSwitcher(row, 0, 0, 0, 0, 0, 4, 4, 4, 4);
}

void Wizard::buildButtons()
{
    auto* row = new FX::FXHorizontalFrame(this, FX::PACK_UNIFORM_WIDTH | FX::LAYOUT_FILL_X, 0, 0, 0, 0, 10, 10, 10, 10,
                                          10, 10);
    FX::FXComposite* group = rightButtonGroup(row);
    const FX::FXuint options = FX::FRAME_RAISED | FX::FRAME_THICK | FX::ICON_BEFORE_TEXT | FX::BUTTON_DEFAULT |
                               FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT;
    // Made in the order they read and Tab visits them; Next stays the default
    // button while the focus is on anything but Back or Cancel.
    backButton = new FX::FXButton(group, "< Back", nullptr, this, ID_BACK, options, 0, 0, buttonWidth, buttonHeight, 2,
                                  2, 2, 2);
    nextButton = new FX::FXButton(group, "Next >", nullptr, this, ID_NEXT, options | FX::BUTTON_INITIAL, 0, 0,
                                  buttonWidth, buttonHeight, 2, 2, 2, 2);
    cancelButton = new FX::FXButton(group, "Cancel", nullptr, this, ID_CANCEL_WIZARD, options, 0, 0, buttonWidth,
                                    buttonHeight, 2, 2, 2, 2);
    nextButton->setFocus();
    nextButton->setDefault(TRUE);
}

// Each time the wizard is put on the display it opens on the first field of the face shown.
void Wizard::create()
{
    FX::FXDialogBox::create();
    focusFace();
}

void Wizard::focusFace()
{
    // With an empty history there is no panel to search, and the focus stays on Next, where
    // buildButtons() put it.
    if (!history.empty()) DialogKeys::focusFirstField(history.back().panel, nextButton);
}

long Wizard::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    // A key that DialogKeys takes stops here. Others go on to the base class, which turns Esc into
    // the ID_CANCEL command mapped to onCloseRequest().
    if (DialogKeys::handleKeyPress(this, static_cast<FX::FXEvent*>(data))) return 1;
    return FX::FXDialogBox::onKeyPress(sender, sel, data);
}

FX::FXComposite* Wizard::introParent()
{
    return introSwitcher;
}

// Hands out 0, 1, 2 and so on. Create exactly one child in the switcher after each call, or the
// indices no longer match its child numbers.
FX::FXComposite* Wizard::nextPageIndex(int& index)
{
    index = pageCount++;
    return pageSwitcher;
}

void Wizard::registerPage(GUIPanel* page, int index)
{
    pages[page] = index;
}

void Wizard::setIntroPage(GUIPanel* page)
{
    introPage = page;
}

void Wizard::setFinishPage(GUIPanel* page)
{
    finishPage = page;
}

// Leaves the Back button as it is: a subclass that jumps here straight from the intro must enable
// it itself, as advance() does. A page visited twice has two entries.
void Wizard::setToPage(GUIPanel* page)
{
    const auto found = pages.find(page);
    if (found == pages.end()) throw Exception(String(u"Wizard::setToPage - page not registered: ") + page->title);
    history.push_back(WizardHistoryEntry{1, found->second, page});
    display(history.back());
}

void Wizard::showIntro()
{
    history.push_back(WizardHistoryEntry{0, 0, introPage});
    display(history.back());
    backButton->disable();
}

void Wizard::showFinish()
{
    history.push_back(WizardHistoryEntry{0, 1, finishPage});
    display(history.back());
    nextButton->setText("Finish");
    nextButton->setSelector(ID_FINISH);
    cancelButton->disable();
    backButton->disable();
}

// Changes neither the history nor the buttons; callers see to those. An entry {1, 2, panel}
// selects the page face, then child 2 of pageSwitcher.
void Wizard::display(const WizardHistoryEntry& entry)
{
    mainSwitcher->setCurrent(entry.isPage);
    if (entry.isPage) {
        pageSwitcher->setCurrent(entry.index);
        showTexts(headerTitle, headerDescription, entry.panel);
    } else {
        introSwitcher->setCurrent(entry.index);
        showTexts(introTitle, introDescription, entry.panel);
    }
    focusFace();
}

GUIPanel* Wizard::currentPage() const
{
    return history.empty() ? nullptr : history.back().panel;
}

bool Wizard::onIntroPage() const
{
    return !history.empty() && !history.back().isPage && history.back().index == 0;
}

bool Wizard::onFinishPage() const
{
    return !history.empty() && !history.back().isPage && history.back().index == 1;
}

int Wizard::currentPageIndex() const
{
    return !history.empty() && history.back().isPage ? history.back().index : -1;
}

void Wizard::setBackEnabled(bool enabled)
{
    if (enabled) backButton->enable();
    else backButton->disable();
}

// The map is keyed by panel, so finding an index takes a walk. With pages 0 to 2 registered, 3
// finds nothing and leads to the finish page; a gap in the indices would do the same early.
void Wizard::showPageOrFinish(int index)
{
    for (const auto& [page, pageIndex] : pages)
        if (pageIndex == index) return setToPage(page);
    showFinish();
}

// The tests run in this order so that validate() is called neither on a null panel nor on the
// finish page.
bool Wizard::moveNext()
{
    GUIPanel* page = currentPage();
    if (!page || onFinishPage() || !page->validate()) return false;
    advance();
    return true;
}

// Back is enabled first because showFinish() may disable it again; the other order would leave it
// active on the finish page. Do not call this on the finish page: currentPageIndex() is -1 there,
// and -1 + 1 would open page 0.
void Wizard::advance()
{
    setBackEnabled(true);
    showPageOrFinish(onIntroPage() ? 0 : currentPageIndex() + 1);
}

bool Wizard::moveBack()
{
    // This comes before the tests, so Next is enabled even when the move is refused.
    nextButton->enable();
    // Nothing leads back from the finish page: its Next has become Finish for good.
    if (onIntroPage() || onFinishPage() || history.size() <= 1) return false;
    // Back follows the visits, not the indices: after intro, page 0 and page 4 it returns to page
    // 0. The next Back leaves one entry, and the button is disabled.
    history.pop_back();
    if (history.size() == 1) setBackEnabled(false);
    display(history.back());
    return true;
}

long Wizard::onCancel(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return runHandler("Wizard", "onCancel", this, [&] { FX::FXDialogBox::onCmdCancel(sender, sel, data); });
}

long Wizard::onNext(FX::FXObject*, FX::FXSelector, void*)
{
    return runAnsweringHandler("Wizard", "onNext", this, [&] { return moveNext() ? 1L : 0L; });
}

long Wizard::onBack(FX::FXObject*, FX::FXSelector, void*)
{
    return runAnsweringHandler("Wizard", "onBack", this, [&] { return moveBack() ? 1L : 0L; });
}

// The base class ends the modal run with 1 and hides the dialog.
long Wizard::onFinish(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return runAnsweringHandler("Wizard", "onFinish", this,
                               [&] { return FX::FXDialogBox::onCmdAccept(sender, sel, data); });
}

long Wizard::onCloseRequest(FX::FXObject* sender, FX::FXSelector, void* data)
{
    // Answering 1 marks the message as handled, so the window stays open.
    if (onFinishPage()) return 1;
    // The selector is rebuilt so that an overriding onCancel() gets the same message as from the
    // Cancel button.
    return onCancel(sender, FXSEL(FX::SEL_COMMAND, ID_CANCEL_WIZARD), data);
}

} // namespace Korvel
