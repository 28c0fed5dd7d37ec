/*
 * Counts the menu commands in the widget tree, and reads a menu's entries while its modal loop
 * runs. popupEntries sets up a PopupReader first and then calls opening, which blocks in the
 * menu's loop; that loop fires the reader's timeout, and the tick gathers the texts and pops the
 * menu down, so that opening can return.
 */
#include "support/MenuEntries.h"

#include "support/ModalDriver.h"

namespace Korvel::Test {

namespace {

size_t entriesUnder(FX::FXWindow* window)
{
    size_t count = 0;
    for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (dynamic_cast<FX::FXMenuCommand*>(child)) ++count;
        count += entriesUnder(child);
    }
    return count;
}

// Reads and dismisses the first popup menu that comes up while it lives.
class PopupReader : public FX::FXObject
{
    FXDECLARE(PopupReader)

public:
    enum { ID_TICK = 1, ID_LAST };

    explicit PopupReader(FX::FXApp* app) : m_app(app) { m_app->addTimeout(this, ID_TICK, 10); }
    // When no menu came up the timeout is still pending, and would otherwise fire on a destroyed
    // reader.
    ~PopupReader() override { m_app->removeTimeout(this, ID_TICK); }

    long onTick(FX::FXObject*, FX::FXSelector, void*)
    {
        auto* menu = dynamic_cast<FX::FXPopup*>(m_app->getModalWindow());
        if (!menu || !menu->shown()) {
            // A FOX timeout fires once, so waiting on needs a new one; the path below sets none,
            // and only one menu is read.
            m_app->addTimeout(this, ID_TICK, 10);
            return 1;
        }
        for (FX::FXWindow* child = menu->getFirst(); child; child = child->getNext())
            if (auto* entry = dynamic_cast<FX::FXMenuCommand*>(child)) entries.push_back(entry->getText().text());
        ModalDriver::dismiss(*menu);
        return 1;
    }

    std::vector<std::string> entries;

protected:
    PopupReader() = default;

private:
    FX::FXApp* m_app = nullptr;
};

FXDEFMAP(PopupReader) PopupReaderMap[] = {FXMAPFUNC(FX::SEL_TIMEOUT, PopupReader::ID_TICK, PopupReader::onTick)};
FXIMPLEMENT(PopupReader, FX::FXObject, PopupReaderMap, ARRAYNUMBER(PopupReaderMap))

} // namespace

std::vector<std::string> popupEntries(FX::FXApp* app, const std::function<void()>& opening)
{
    PopupReader reader(app);
    opening();
    return reader.entries;
}

size_t menuEntriesAlive(FX::FXApp* app)
{
    size_t count = 0;
    // Popup panes are shells, which hang directly under the root window whatever widget uses them.
    for (FX::FXWindow* shell = app->getRootWindow()->getFirst(); shell; shell = shell->getNext())
        if (dynamic_cast<FX::FXPopup*>(shell)) count += entriesUnder(shell);
    return count;
}

} // namespace Korvel::Test
