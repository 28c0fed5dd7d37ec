// Every command the user can reach, run from every kind of tree item shown,
// over records where the command removes or rebuilds what is shown. The
// commands are read as they are at run time, so a new command joins by
// itself: every entry of the window's menus and every button of its tool bars
// (the commands' bar and the Online/Offline button's bar of the status line),
// but those left out below; the shown item's menu; and the row menu of its
// table on each kind of row the table shows: its first row, its last row and
// a holding sold out since the view date. Each command runs in a window
// started over from the state's files (its records, the daily records its
// first start saved, its watchlists) and, in the states on a view date, set
// back to that date, with its dialogs and boxes answered by timers inside
// their own modal loops, as a user who carries the command out answers them;
// the Online/Offline button, which takes the prices offline, is pressed a
// second time to bring them back. Afterwards no box tells of a failure, each
// tree agrees with the records and highlights the item it shows (the nearest
// surviving ancestor when the shown one went), and a price pass from the
// quote site and a change of the view date run clean. Under AddressSanitizer
// a view that outlived its records ends the run.
//
// The view date is an axis of two states only, the last parcel and the last
// holding (whose holdings table on that day lists the holding sold out
// since), shown from the three items whose figures and rows it changes: the
// total capital, the portfolio and its holdings folder (a view date shows no
// item for each holding). Those two states bring the holdings to their
// edges; each further state or item would add minutes to the run.
//
// A test is one state: CTest runs the states side by side, each in a process
// of its own with one window for all its cases. Its "cases" property counts
// the commands run, each row kind's menu entries apart.
#include "CommandMatrix.h"

#include <gtest/gtest.h>

#include <string>

namespace Korvel::Test::Matrix {

namespace {

// A test for each state: one process whose window serves every item and command.
TEST_P(CommandMatrix, EveryCommandFromEveryItemLeavesTheViewsSoundAndPricesAndViewDateRunClean)
{
    ASSERT_NO_FATAL_FAILURE(start());
    int cases = 0;
    for (const ItemKind& shown : itemKinds) {
        SCOPED_TRACE(std::string("shown: ") + shown.name);
        shownKind = &shown;
        try {
            if (state().viewDateDaysAgo && !shown.onViewDate) continue;
            InvestmentTreeItem* item = startOver();
            if (!item) {
                ADD_FAILURE() << "no item " << joined(shown.path);
                continue;
            }
            const std::vector<Command> commands = commandsOffered(item);
            if (state().soldOutOnViewDate && std::string(shown.name) == "SharesHeld") {
                EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const Command& command) {
                    return command.row.find("sold-out holding") != std::string::npos;
                })) << "the holdings table on the view date lists no holding sold out since";
            }
            for (const Command& command : commands) {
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

} // namespace Korvel::Test::Matrix
