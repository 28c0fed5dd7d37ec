/*
 * Works a box's drop-down list with real pointer moves and clicks, and fails the test when the
 * list does not respond. Nothing is kept between calls: each finds the arrow button, its pane and
 * the list inside afresh from the box. openBoxList has to come first, since the other two need a
 * list already shown.
 */
#include "support/ListBoxClicks.h"

#include "support/GuiApplication.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

namespace Korvel::Test {

namespace {

// The arrow of a list box or combo box, and the list it opens.
FX::FXMenuButton* listArrow(FX::FXComposite* box)
{
    for (FX::FXWindow* child = box->getFirst(); child; child = child->getNext())
        if (child->isMemberOf(FXMETACLASS(FX::FXMenuButton))) return static_cast<FX::FXMenuButton*>(child);
    return nullptr;
}

// Null stands for a missing arrow, a missing or hidden pane, or a pane whose first child is no
// list, so the same call can be polled for the list opening and for it closing.
FX::FXList* openedList(FX::FXComposite* box)
{
    FX::FXMenuButton* arrow = listArrow(box);
    FX::FXPopup* pane = arrow ? arrow->getMenu() : nullptr;
    return pane && pane->shown() ? dynamic_cast<FX::FXList*>(pane->getFirst()) : nullptr;
}

void clickEntry(FX::FXList* list, const char* text)
{
    const FX::FXint index = list->findItem(text);
    ASSERT_GE(index, 0) << text << " is not in the list";
    const FX::FXint x = list->getWidth() / 2;
    FX::FXint top = -1, bottom = -1;
    // Probes each pixel row at mid-width, so an entry scrolled out of view leaves top at -1. Rows
    // 20 to 39 give a click at (20 + 39) / 2 = 29.
    for (FX::FXint y = 0; y < list->getHeight(); ++y)
        if (list->getItemAt(x, y) == index) {
            if (top < 0) top = y;
            bottom = y;
        }
    ASSERT_GE(top, 0) << text << " is not to be seen in the open list";
    FX::FXint rootX = 0, rootY = 0;
    list->translateCoordinatesTo(rootX, rootY, list->getRoot(), x, (top + bottom) / 2);
    // The open list follows the pointer as it moves over it, and the click takes the entry it stands on.
    moveMouseTo(rootX, rootY - 1);
    clickAt(rootX, rootY);
}

} // namespace

void openBoxList(FX::FXComposite* box)
{
    FX::FXMenuButton* arrow = listArrow(box);
    ASSERT_NE(arrow, nullptr) << "the box has no list";
    clickOn(arrow);
    ASSERT_TRUE(processEventsUntil([box] { return openedList(box) != nullptr; })) << "the box's list did not open";
}

void sweepBoxList(FX::FXComposite* box)
{
    FX::FXList* list = openedList(box);
    ASSERT_NE(list, nullptr) << "the box's list is not open";
    // A height of 20 gives stops at y = 1, 5, 9, 13 and 17; an entry four or more pixels high gets
    // at least one.
    for (FX::FXint y = 1; y < list->getHeight(); y += 4) {
        FX::FXint rootX = 0, rootY = 0;
        list->translateCoordinatesTo(rootX, rootY, list->getRoot(), list->getWidth() / 2, y);
        moveMouseTo(rootX, rootY);
    }
    ASSERT_NE(openedList(box), nullptr) << "the box's list closed under the pointer";
}

void chooseInBoxList(FX::FXComposite* box, const char* text)
{
    FX::FXList* list = openedList(box);
    ASSERT_NE(list, nullptr) << "the box's list is not open";
    clickEntry(list, text);
    ASSERT_TRUE(processEventsUntil([box] { return openedList(box) == nullptr; })) << "the box's list stayed open";
}

} // namespace Korvel::Test
