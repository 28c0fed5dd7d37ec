// Every command the user can reach, run from every kind of tree item shown,
// over records where the command removes or rebuilds what is shown. The
// commands are read from the window's menus and tool bar, the shown item's
// menu and the row menu of its table as they are at run time, so a new
// command joins by itself. Each command runs in a window started over from
// the state's files (its records, the daily records its first start saved,
// its watchlists), with its dialogs and boxes answered by timers inside their
// own modal loops, as a user who carries the command out answers them.
// Afterwards no box tells of a failure, each tree agrees with the records and
// highlights the item it shows (the nearest surviving ancestor when the shown
// one went), and a price pass from the quote site and a change of the view
// date run clean. Under AddressSanitizer a view that outlived its records
// ends the run.
//
// A test is one state: CTest runs the states side by side, each in a process
// of its own with one window for all its cases.
#include "CommandMatrix.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korvel;
using namespace Korvel::Test;
using namespace Korvel::Test::Matrix;

namespace {

// A test for each state: one process whose window serves every item and command.
TEST_P(CommandMatrix, EveryCommandFromEveryItemLeavesTheViewsSoundAndPricesAndViewDateRunClean)
{
    try {
        openWindow();
        saveData();
    } catch (const Exception& e) {
        FAIL() << "the start threw " << e.describe().toUTF8();
    }
    int cases = 0;
    for (const ItemKind& shown : itemKinds) {
        SCOPED_TRACE(std::string("shown: ") + shown.name);
        shownKind = &shown;
        try {
            InvestmentTreeItem* item = startOver();
            if (!item) {
                ADD_FAILURE() << "no item " << joined(shown.path);
                continue;
            }
            for (const Command& command : commandsOffered(item)) {
                ++cases;
                runCase(command);
            }
        } catch (const Exception& e) {
            ADD_FAILURE() << "threw " << e.describe().toUTF8();
        }
    }
    RecordProperty("cases", cases);
}

INSTANTIATE_TEST_SUITE_P(EveryState, CommandMatrix, ::testing::ValuesIn(states),
                         [](const ::testing::TestParamInfo<State>& info) { return std::string(info.param.name); });

} // namespace
