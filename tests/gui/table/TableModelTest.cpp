// The table model without a display: formats, orders, the result cache,
// totals and the column choice.
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "support/FailureText.h"
#include "support/Precondition.h"
#include "support/ScopedLocale.h"
#include "gui/table/TableModel.h"
#include "support/TableTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A model with its own settings store, which no file backs.
class TableModelTest : public ::testing::Test
{
protected:
    // Makes a model and hands out a reference to it, while the fixture keeps ownership. A second
    // call destroys the model made before, so references, rows and columns taken from the earlier
    // one must not be used afterwards. The registry stays the same, which lets a test make a
    // second model of the same name and see the settings the first one left.
    TableModel& model(SortKind rowSortKind = SortKind::Text, const char* name = "Stocks")
    {
        m_model = std::make_unique<TableModel>(str(name), rowSortKind, registry);
        return *m_model;
    }
    // Loads whatever is in records at the time of the call, so a test adds its records first. The
    // rows refer to those records rather than to copies: a price changed later in records shows up
    // at the next computation.
    TableModel& stocks(std::vector<ColumnDefinition> definitions = stockColumns())
    {
        TableModel& table = model();
        loadStocks(table, definitions, records);
        return table;
    }
    // Appending to a deque leaves references to its elements valid, so the returned reference and
    // the rows' pointers survive further calls. Tests use the reference to set fields that have no
    // parameter here, such as trades, bought or priceFails.
    StockRecord& record(const char* code, double price, double held = 0.0)
    {
        records.push_back(StockRecord());
        records.back().code = str(code);
        records.back().price = price;
        records.back().held = held;
        return records.back();
    }
    // The shown texts of every row in display order, after ordering.
    std::vector<std::string> orderedKeys(TableModel& table)
    {
        std::vector<std::string> keys;
        // Ordering also fixes the positions that getRowAt answers for, so a test that looks rows
        // up by position calls this or orderRows first.
        for (Row* row : table.orderRows()) keys.push_back(row->key.toUTF8());
        return keys;
    }

    // Members are destroyed in reverse order, so the model goes first, then the records its rows
    // point at, and last the registry it was made with. Keep the three in this order.
    FX::FXRegistry registry{"KorvelModelTest", "Brindlemoor"};
    std::deque<StockRecord> records;
    std::unique_ptr<TableModel> m_model;
};

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinite = std::numeric_limits<double>::infinity();

} // namespace

TEST(CellResultFormat, EachTypeShowsItsField)
{
    Korvel::Test::ScopedLocale time(LC_TIME, "C.UTF-8"); // short date %m/%d/%y
    struct Case
    {
        CellResult result;
        const char* shown;
    };
    // A price is written with four decimals and loses the last two when both are zero: 2.341 gives
    // 2.3410 and keeps them, 100 gives 100.0000 and becomes 100.00. Percent rounds to two
    // decimals, whereas WholePercent cuts the fraction off. The 1e30 case lies far beyond a 64-bit
    // integer, so the cut cannot go through an integer conversion, and the text must have no
    // exponent.
    const Case cases[] = {
        {CellResult(1.5, CellResultType::Price), "1.50"},        // 1.5000 ends in "00"
        {CellResult(2.341, CellResultType::Price), "2.3410"},
        {CellResult(0.1234, CellResultType::Price), "0.1234"},
        {CellResult(100.0, CellResultType::Price), "100.00"},
        {CellResult(100.005, CellResultType::Price), "100.0050"},
        {CellResult(-0.5, CellResultType::Price), "-0.50"},
        {CellResult(12.3456, CellResultType::Percent), "12.35%"},
        {CellResult(12.9, CellResultType::WholePercent), "12%"},
        {CellResult(-12.9, CellResultType::WholePercent), "-12%"},
        {CellResult(0.99, CellResultType::WholePercent), "0%"},
        {CellResult(-0.99, CellResultType::WholePercent), "0%"},   // toward zero, never "-0%"
        {CellResult(1e30, CellResultType::WholePercent), "1000000000000000000000000000000%"},
        {CellResult(7L), "7"},
        {CellResult(-12L), "-12"},
        {CellResult(1.5, CellResultType::Number), "1.50"},
        {CellResult(str("caf\xC3\xA9 \xE2\x82\xAC")), "caf\xC3\xA9 \xE2\x82\xAC"},
        {CellResult(Date(2007, 3, 5)), "03/05/07"},
        // What cannot be computed shows empty.
        {CellResult(notANumber, CellResultType::Price), ""},
        {CellResult(infinite, CellResultType::Percent), ""},
        {CellResult(-infinite, CellResultType::Currency), ""},
        {CellResult(notANumber, CellResultType::WholePercent), ""},
        {CellResult(notANumber, CellResultType::Number), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(displayText(c.result), str(c.shown)) << c.shown;
}

TEST(CellResultFormat, CurrencyFollowsTheLocale)
{
    ScopedLocale money(LC_MONETARY, "en_GB.UTF-8");
    REQUIRE_PRECONDITION(money.active()) << "en_GB.UTF-8 is not installed";
    // The literal is split after the pound sign because a hex escape takes in every hex digit that
    // follows: written in one piece, the 1 of the amount would become part of the escape.
    EXPECT_EQ(displayText(CellResult(1234.567, CellResultType::Currency)), str("\xC2\xA3" "1,234.57"));
    EXPECT_EQ(displayText(CellResult(-5.0, CellResultType::Currency)), str("-\xC2\xA3" "5.00"));
    // -0.004 rounds to zero at two decimals, and the sign has to be dropped after the rounding,
    // since the value itself is still negative.
    EXPECT_EQ(displayText(CellResult(-0.004, CellResultType::Currency)), str("\xC2\xA3" "0.00")) << "no sign on zero";
}

// What a total adds for a cell: the amount its text shows.
TEST(CellResultFormat, TheShownAmountIsTheValueAtTheDecimalsShown)
{
    struct Case
    {
        CellResult result;
        double amount;
    };
    // -0.125 is exact in binary and therefore a true tie, expected to go away from zero to -0.13,
    // where rounding half to even would give -0.12. The text "12.5" adds 0 although it could be
    // read as a number: the type of the result decides, not its text.
    const Case cases[] = {
        {CellResult(21.4285714, CellResultType::Currency), 21.43},
        {CellResult(14.7857143, CellResultType::Currency), 14.79},
        {CellResult(-0.125, CellResultType::Currency), -0.13},
        {CellResult(12.3456, CellResultType::Percent), 12.35},
        {CellResult(1.005, CellResultType::Number), 1.0}, // 1.00499999999999989
        {CellResult(2.34567, CellResultType::Price), 2.3457},
        {CellResult(-12.9, CellResultType::WholePercent), -12.0},
        {CellResult(7L), 7.0},
        {CellResult(str("12.5")), 0.0},
        {CellResult(Date(2007, 3, 5)), 0.0},
    };
    // The comparison is exact, so the amount must be the very double that the decimal literal
    // stands for, not merely one close to it.
    for (const Case& c : cases) EXPECT_EQ(shownAmount(c.result), c.amount) << displayText(c.result).toUTF8();
    // Not-a-number is unequal to itself, so this case cannot go in the table above. The amount
    // stays not-a-number even though the cell's text is empty.
    EXPECT_TRUE(std::isnan(shownAmount(CellResult(notANumber, CellResultType::Currency))));
}

TEST(CellResultFormat, OnlyNumberTypesTakeANumber)
{
    for (CellResultType type : {CellResultType::Currency, CellResultType::Price, CellResultType::Percent,
                                CellResultType::WholePercent, CellResultType::Number})
        EXPECT_EQ(CellResult(2.0, type).value, 2.0);
    // The constructor refuses these values at once, so a number cannot be stored under a type that
    // has no use for it.
    for (int type : {0, 5, 6, 8, -1}) {
        EXPECT_EQ(messageOf([&] { CellResult(2.0, CellResultType(type)); }),
                  str("CellResult(double d, CellResultType t) - bad type"))
            << type;
    }
    // The type is a plain field, and setting it after construction gets past the constructor's
    // check. The formatting therefore has to refuse an unknown type itself, with a message of its
    // own.
    CellResult strange(1.0, CellResultType::Price);
    strange.type = CellResultType(9);
    EXPECT_EQ(messageOf([&] { displayText(strange); }), str("Column::operator() - bad type"));
}

TEST(RowKeyLessTest, EachKindOrdersItsOwnWay)
{
    Korvel::Test::ScopedLocale time(LC_TIME, "C.UTF-8"); // short date %m/%d/%y
    struct Case
    {
        SortKind kind;
        const char* a;
        const char* b;
        bool aFirst;
    };
    // The numeric kinds compare the values read from the texts. For Number, "1,000.5" reads as
    // 1000.5 and comes after 999, and an empty text reads as 0 and so comes after -1.
    // LenientNumber also skips a currency sign, even one between the minus and the digits:
    // "-$5.00" reads as -5. Equal texts must give false, as a strict order requires.
    const Case cases[] = {
        {SortKind::Text, "10", "9", true},             // by code units
        {SortKind::Text, "Zeta", "alpha", true},       // upper case before lower
        {SortKind::Text, "abc", "abc", false},
        {SortKind(42), "10", "9", true},                // unknown kinds order as text
        {SortKind::Number, "9", "10", true},
        {SortKind::Number, "1,000.5", "999", false},    // commas ignored
        {SortKind::Number, "error", "0.5", true},       // no number reads as 0
        {SortKind::Number, "", "-1", false},
        {SortKind::Number, "nan", "1", true},           // reads as 0, never as not-a-number
        {SortKind::LenientNumber, "$1,234.50", "$999.00", false},
        {SortKind::LenientNumber, "\xC2\xA3" "99.00", "$100", true},
        {SortKind::LenientNumber, "-$5.00", "$1.00", true},
        {SortKind::Percentage, "5%", "10%", true},
        {SortKind::Percentage, "", "1%", true},
        {SortKind::Percentage, "-2.5%", "-3%", false},
        {SortKind::DatesLaterFirst, "03/05/07", "12/31/06", true},
        {SortKind::DatesLaterFirst, "12/31/06", "03/05/07", false},
        {SortKind::DatesEarlierFirst, "12/31/06", "03/05/07", true},
        {SortKind::DatesEarlierFirst, "03/05/07", "03/05/07", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowKeyLess(c.kind)(str(c.a), str(c.b)), c.aFirst) << int(c.kind) << " " << c.a << " " << c.b;
    // The date kinds have no fallback value like the 0 of the numeric kinds: comparing with a text
    // that is no date throws. Whatever sorts or inserts with such an order must be ready for that.
    EXPECT_EQ(messageOf([] { RowKeyLess(SortKind::DatesLaterFirst)(str("03/05/07"), str("soon")); }),
              str("Date::fromString - not in local format: soon"));
}

// Whatever the texts, every kind must be a strict weak order, or the ordered
// containers and sorts built on it go wrong.
TEST(RowKeyLessTest, EveryNumericKindIsAStrictWeakOrder)
{
    // The pool mixes texts that differ but read alike, such as "1" and "1.0", with ones that tempt
    // a number parser. Were "nan" read as not-a-number, it would be neither before nor after "1"
    // and "9", hence equivalent to both, although "1" comes before "9"; the check on equivalence
    // below would catch that.
    const char* pool[] = {"", "0", "-0", "1", "1.0", "10", "9", "error", "nan", "inf", "-inf", "1e5", "$1,000",
                          "12%", "-3.5%", "+", "-", ".", "1,2,3", "99999999999999999999999"};
    // The two date kinds are left out because they throw on texts that are no dates, and the pool
    // holds none.
    for (SortKind kind : {SortKind::Text, SortKind::LenientNumber, SortKind::Percentage, SortKind::Number}) {
        const RowKeyLess less(kind);
        for (const char* a : pool) {
            EXPECT_FALSE(less(str(a), str(a))) << a;
            for (const char* b : pool) {
                if (less(str(a), str(b))) {
                    EXPECT_FALSE(less(str(b), str(a))) << a << " " << b;
                }
                // Two keys are equivalent when neither comes before the other. This is how an
                // ordered container decides that keys are equal, so it must carry over from a to b
                // to c just as the order itself does.
                const bool equivalentAB = !less(str(a), str(b)) && !less(str(b), str(a));
                for (const char* c : pool) {
                    const bool equivalentBC = !less(str(b), str(c)) && !less(str(c), str(b));
                    const bool equivalentAC = !less(str(a), str(c)) && !less(str(c), str(a));
                    if (equivalentAB && equivalentBC) {
                        EXPECT_TRUE(equivalentAC) << a << " " << b << " " << c;
                    }
                    if (less(str(a), str(b)) && less(str(b), str(c))) {
                        EXPECT_TRUE(less(str(a), str(c))) << a << " " << b << " " << c;
                    }
                }
            }
        }
    }
}

TEST_F(TableModelTest, RowsWithEqualKeysKeepTheOrderTheyWereAddedIn)
{
    TableModel& table = model();
    // The records stay blank; their addresses alone tell apart the three rows that share the key
    // BHP.
    std::deque<StockRecord> rows(4);
    const char* keys[] = {"BHP", "ANZ", "BHP", "BHP"};
    for (size_t i = 0; i < rows.size(); ++i) table.addRow(std::make_unique<Row>(str(keys[i]), &rows[i]));
    std::vector<void*> order;
    for (const auto& entry : table.rows) order.push_back(entry.second->data);
    EXPECT_EQ(order, (std::vector<void*>{&rows[1], &rows[0], &rows[2], &rows[3]}));
    EXPECT_TRUE(table.hasRow(str("BHP")));
    // Keys are matched with upper and lower case kept apart.
    EXPECT_FALSE(table.hasRow(str("bhp")));
    EXPECT_EQ(table.getRow(str("BHP"))->data, &rows[0]) << "the first row with the key";
    EXPECT_EQ(table.getRow(str("BHP"))->table, &table);
    // A missing key is an error and throws, while a position out of range, further down, gives a
    // null pointer. Callers have to handle the two differently.
    EXPECT_EQ(messageOf([&] { table.getRow(str("NAB")); }), str("Table::getRow - no row for: NAB"));
    table.sortDescending = true;
    std::vector<void*> shown;
    for (Row* row : table.orderRows()) shown.push_back(row->data);
    // Descending is the exact reverse of ascending, rows with equal keys included: the three BHP
    // rows come out last added first, then ANZ.
    EXPECT_EQ(shown, (std::vector<void*>{&rows[3], &rows[2], &rows[0], &rows[1]}));
    EXPECT_EQ(table.getRowAt(0)->data, &rows[3]);
    EXPECT_EQ(table.getRowAt(3)->index, 3);
    EXPECT_EQ(table.getRowAt(4), nullptr);
    EXPECT_EQ(table.getRowAt(-1), nullptr);
    // No columns were loaded into this model, so even position 0 has none.
    EXPECT_EQ(table.getColumnAt(0), nullptr);
}

TEST_F(TableModelTest, ADateOrderedTableRefusesASecondKeyThatIsNoDate)
{
    Korvel::Test::ScopedLocale time(LC_TIME, "C.UTF-8");
    TableModel& table = model(SortKind::DatesLaterFirst);
    StockRecord first, second, third;
    // A single row is never compared, so its key is not read.
    table.addRow(std::make_unique<Row>(str("someday"), &first));
    // Adding the second row is what first runs the date comparison, and neither key can be read.
    // Which of the two the message names depends on the order in which the container compares
    // them, so just the 40 characters before the key are checked.
    const String failure = messageOf([&] { table.addRow(std::make_unique<Row>(str("never"), &second)); });
    EXPECT_EQ(failure.substr(0, 40), str("Date::fromString - not in local format: ")) << failure.toUTF8();
    // The exception must leave the container as it was, without a half-added row. The check is
    // fatal because the next line dereferences begin().
    ASSERT_EQ(table.rows.size(), 1u) << "the rows stay as they were";
    EXPECT_EQ(table.rows.begin()->second->data, &first);

    // This call destroys the model that table refers to, so table is not used from here on. The
    // three records are locals of the test and serve again.
    TableModel& dated = model(SortKind::DatesLaterFirst, "Dated");
    dated.addRow(std::make_unique<Row>(str("12/31/06"), &first));
    dated.addRow(std::make_unique<Row>(str("03/05/07"), &second));
    dated.addRow(std::make_unique<Row>(str("01/15/07"), &third));
    std::vector<std::string> keys;
    for (const auto& entry : dated.rows) keys.push_back(entry.first.toUTF8());
    EXPECT_EQ(keys, (std::vector<std::string>{"03/05/07", "01/15/07", "12/31/06"})) << "later first";
}

TEST_F(TableModelTest, ACellIsComputedOncePerFillAlsoWhenSiblingsReadIt)
{
    record("BHP", 40.0, 100);
    record("ANZ", 25.5, 10);
    TableModel& table = stocks();
    // visibleColumns is filled by this call; the loop in fill below runs over it.
    table.chooseVisibleColumns();
    Row* bhp = table.getRow(str("BHP"));
    // The value cell reads the price through getCell.
    auto fill = [&](Row* row) {
        // Forgetting comes before the columns run, once for the whole row. Done for each column
        // instead, it would throw away the price just computed, and the value cell would compute
        // it a second time.
        table.forgetRow(row);
        std::vector<String> texts;
        for (Column* column : table.visibleColumns) texts.push_back((*column)(row));
        return texts;
    };
    const std::vector<String> texts = fill(bhp);
    EXPECT_EQ(texts[1], str("40.00"));
    // The expected text comes from the platform's own formatting because this test sets no
    // monetary locale. The amount is 40 x 100.
    EXPECT_EQ(texts[2], Platform::Instance()->currencyFormat(4000.0));
    // Two cells needed the price, the price cell itself and the value cell through getCell, yet it
    // was computed once.
    EXPECT_EQ(records[0].priceComputations, 1);
    EXPECT_EQ(table.getCell(StockCells::price, bhp).value, 40.0);
    EXPECT_EQ(records[0].priceComputations, 1) << "getCell reads the cached result";

    records[0].price = 41.0;
    EXPECT_EQ(table.getCell(StockCells::price, bhp).value, 40.0) << "until the row is filled again";
    fill(bhp);
    EXPECT_EQ(records[0].priceComputations, 2);
    EXPECT_EQ(table.getCell(StockCells::price, bhp).value, 41.0);
    EXPECT_EQ(records[1].priceComputations, 0) << "filling one row leaves the others alone";
}

TEST_F(TableModelTest, HiddenColumnsAreComputedWhenReadAndCountInTotals)
{
    record("BHP", 40.0, 100);
    record("ANZ", 25.5, 10);
    std::vector<ColumnDefinition> definitions = stockColumns();
    definitions[1].defaultVisible = false; // Price hidden; Value reads it
    TableModel& table = stocks(definitions);
    table.chooseVisibleColumns();
    // An index of -1 marks a column that is loaded but not shown. It can still be found by its
    // cell function, which is how the value cell reaches the price.
    EXPECT_EQ(table.getColumn(StockCells::price)->index, -1);
    Row* anz = table.getRow(str("ANZ"));
    EXPECT_EQ((*table.getColumn(StockCells::value))(anz), Platform::Instance()->currencyFormat(255.0));
    EXPECT_EQ(records[1].priceComputations, 1);
    EXPECT_EQ(table.getCell(StockCells::price, anz).value, 25.5);
    EXPECT_EQ(records[1].priceComputations, 1) << "the hidden cell was cached when the sibling read it";

    // Totals compute afresh: past the cache, and without filling it.
    records[1].price = 30.0;
    EXPECT_DOUBLE_EQ(table.columnTotal(StockCells::price), 70.0); // 40 + 30
    // The total has just used the new price of 30, yet the cached 25.5 is untouched.
    EXPECT_EQ(table.getCell(StockCells::price, anz).value, 25.5);
    // Just the column being added up goes past the cache. The value function still reads the price
    // through getCell, so ANZ counts 255 and not the 300 its new price would give.
    EXPECT_DOUBLE_EQ(table.columnTotal(StockCells::value), 4255.0); // 40 x 100 + 25.5 (cached) x 10
    EXPECT_DOUBLE_EQ(table.columnTotal(StockCells::held), 110.0);
}

// Each total is the sum of the amounts its column shows, not of the values
// behind them: 0.3333 + 0.3333, never the 0.6667 of the prices' 0.66668.
TEST_F(TableModelTest, TotalsAddTheAmountsTheColumnShows)
{
    // The numbers are chosen so that both ways of adding differ in each column: held shows 10.33
    // twice, which makes 20.66, while the raw sum of 20.668 would show as 20.67.
    record("BHP", 0.33334, 10.334);
    record("ANZ", 0.33334, 10.334);
    TableModel& table = stocks();
    const struct
    {
        CellFunction column;
        double total;
    } cases[] = {
        {StockCells::price, 0.3333 + 0.3333},
        {StockCells::held, 10.33 + 10.33},
        {StockCells::value, 3.44 + 3.44}, // 0.33334 x 10.334 = 3.4447...
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(table.columnTotal(c.column), c.total) << c.total;
}

TEST_F(TableModelTest, TotalsAddValuesAndCountsButNeitherTextsNorDates)
{
    record("BHP", 40.0, 100).trades = 3;
    record("ANZ", 25.5, 10).trades = 4;
    TableModel& table = stocks();
    EXPECT_DOUBLE_EQ(table.columnTotal(StockCells::trades), 7.0);
    EXPECT_DOUBLE_EQ(table.columnTotal(StockCells::code), 0.0);
    EXPECT_DOUBLE_EQ(table.columnTotal(StockCells::bought), 0.0);
    // A cell function without a column throws here, so code that cannot be sure of the column asks
    // hasColumn first.
    EXPECT_EQ(messageOf([&] { table.columnTotal(StockCells::pricePerHeld); }),
              str("Table::getColumn - no column for that function"));
    EXPECT_FALSE(table.hasColumn(StockCells::pricePerHeld));
    EXPECT_TRUE(table.hasColumn(StockCells::comment));
    records[0].priceFails = true;
    // In a total the failure of one cell reaches the caller. It is neither skipped nor turned into
    // the text "error" as it is when a single cell is shown, so no sum appears that silently lacks
    // a row.
    EXPECT_EQ(messageOf([&] { table.columnTotal(StockCells::price); }), str("StockCells::price - no price for: BHP"));
}

TEST_F(TableModelTest, AFailingCellOrAFailingSiblingShowsError)
{
    record("BHP", 40.0, 100).priceFails = true;
    std::vector<ColumnDefinition> withoutPrice = stockColumns();
    withoutPrice.erase(withoutPrice.begin() + 1);
    TableModel& table = stocks();
    Row* bhp = table.getRow(str("BHP"));
    EXPECT_EQ((*table.getColumn(StockCells::price))(bhp), str("error"));
    EXPECT_EQ((*table.getColumn(StockCells::value))(bhp), str("error"));
    // The price cell tried once and the value cell tried again through getCell. Had the failure
    // been kept, the count would be 1.
    EXPECT_EQ(records[0].priceComputations, 2) << "a failure is not cached";

    TableModel& other = model(SortKind::Text, "Without price");
    loadStocks(other, withoutPrice, records);
    // The row is fetched anew because making the second model destroyed the first one together
    // with the row bhp pointed to.
    EXPECT_EQ((*other.getColumn(StockCells::value))(other.getRow(str("BHP"))), str("error"))
        << "the sibling's column does not exist";
}

TEST_F(TableModelTest, OrderingByAColumnKeepsKeyOrderForEqualTexts)
{
    record("WES", 10.0, 3);
    record("ANZ", 30.0, 1);
    record("CBA", 10.0, 2);
    record("BHP", 20.0, 0);
    TableModel& table = stocks();
    table.chooseVisibleColumns();
    EXPECT_EQ(orderedKeys(table), (std::vector<std::string>{"ANZ", "BHP", "CBA", "WES"}));
    // sortColumn is a position among the shown columns, not among all loaded ones, so it depends
    // on the last chooseVisibleColumns.
    table.sortColumn = 1; // Price, by number
    EXPECT_EQ(orderedKeys(table), (std::vector<std::string>{"CBA", "WES", "BHP", "ANZ"}));
    table.sortDescending = true;
    // CBA and WES both show 10.00. Ascending keeps them in key order, and descending reverses the
    // ties as well, so WES now precedes CBA.
    EXPECT_EQ(orderedKeys(table), (std::vector<std::string>{"ANZ", "BHP", "WES", "CBA"}));
    // price / held: BHP 20/0 = inf and, below, 0/0: both show empty and sort as 0.
    record("NAB", 0.0, 0);
    // The earlier table is gone after this call. The NAB record was added after that table was
    // loaded, so this model is the first to have a row for it.
    TableModel& perHeld = model(SortKind::Text, "Per held");
    std::vector<ColumnDefinition> definitions = {stockColumns()[0],
                                     {"Per held", StockCells::pricePerHeld, SortKind::Number, true, Column::right, false}};
    loadStocks(perHeld, definitions, records);
    perHeld.chooseVisibleColumns();
    perHeld.sortColumn = 1;
    // ANZ 30, BHP empty, CBA 5, NAB empty, WES 3.3333
    EXPECT_EQ(orderedKeys(perHeld), (std::vector<std::string>{"BHP", "NAB", "WES", "CBA", "ANZ"}));
    EXPECT_EQ((*perHeld.getColumnAt(1))(perHeld.getRow(str("NAB"))), str(""));
}

// The rows go by the texts their cells show, also where the locale writes
// amounts and dates with letters beyond ASCII, and the texts handed on to the
// fill are the very texts the cells show.
TEST_F(TableModelTest, OrderingGoesByTheShownTextsInLocalesBeyondAscii)
{
    ScopedLocale money(LC_MONETARY, "en_GB.UTF-8");
    ScopedLocale time(LC_TIME, "ja_JP.UTF-8");
    // Both locales are needed: without the first the amounts, and without the second the dates,
    // would not contain the letters this test is about.
    REQUIRE_PRECONDITION(money.active() && time.active()) << "en_GB.UTF-8 or ja_JP.UTF-8 is not installed";
    record("WES", 10.0, 300).bought = Date(2007, 3, 5);  // £3,000.00, 2007年03月05日
    record("ANZ", 1.5, 7).bought = Date(1999, 12, 31);   // £10.50
    record("CBA", 2.25, 1000).bought = Date(2007, 3, 4); // £2,250.00
    record("BHP", 0.5, -40).bought = Date(2010, 1, 1);   // -£20.00
    TableModel& table = stocks();
    table.chooseVisibleColumns();
    const struct { int column; bool descending; std::vector<std::string> keys; } cases[] = {
        {2, false, {"BHP", "ANZ", "CBA", "WES"}}, // Value
        {2, true, {"WES", "CBA", "ANZ", "BHP"}},
        {5, false, {"BHP", "WES", "CBA", "ANZ"}}, // Bought, later first
        {5, true, {"ANZ", "CBA", "WES", "BHP"}},
        {0, true, {"WES", "CBA", "BHP", "ANZ"}},  // Code, as text
    };
    for (const auto& c : cases) {
        table.sortColumn = c.column;
        table.sortDescending = c.descending;
        EXPECT_EQ(orderedKeys(table), c.keys) << c.column;
        // The texts come in display order, one for each row, from the ordering that orderedKeys
        // has just done. Taking them empties the store, so they must be taken before the rows are
        // ordered again.
        const std::vector<std::string> texts = table.takeOrderingTexts();
        // The check on the size is fatal because the loop below pairs each text with the row at
        // the same position.
        ASSERT_EQ(texts.size(), c.keys.size());
        Column* column = table.getColumnAt(c.column);
        for (size_t position = 0; position < texts.size(); ++position)
            EXPECT_EQ(texts[position], (*column)(table.getRowAt(int(position))).toUTF8()) << c.column;
    }
    EXPECT_EQ(table.takeOrderingTexts(), std::vector<std::string>()) << "handed over once";
}

// Forgetting a row forgets its results in every column, shown or hidden,
// however often it happens; the table's and one column's forgetting too.
TEST_F(TableModelTest, AForgottenResultIsComputedAgainInEveryColumn)
{
    record("BHP", 40.0, 100);
    std::vector<ColumnDefinition> definitions = stockColumns();
    definitions[1].defaultVisible = false; // Price hidden
    TableModel& table = stocks(definitions);
    table.chooseVisibleColumns();
    Row* bhp = table.getRow(str("BHP"));
    EXPECT_EQ(table.getCell(StockCells::price, bhp).value, 40.0);
    for (int fill = 1; fill <= 3; ++fill) {
        records[0].price = 40.0 + fill;
        // The price was changed just before, but the result of the round before still stands: 39 +
        // 1 = 40 in the first round, 41 in the second.
        EXPECT_EQ(table.getCell(StockCells::price, bhp).value, 39.0 + fill) << "kept until the row is forgotten";
        table.forgetRow(bhp);
        EXPECT_EQ(table.getCell(StockCells::price, bhp).value, 40.0 + fill);
        EXPECT_EQ((*table.getColumn(StockCells::value))(bhp), Platform::Instance()->currencyFormat(100 * (40.0 + fill)));
    }
    // One computation before the loop and one in each of its three rounds. The value cell adds
    // none, since it reads the price cached just before it.
    EXPECT_EQ(records[0].priceComputations, 4);
    records[0].price = 50.0;
    table.clearCellCaches();
    EXPECT_EQ(table.getCell(StockCells::price, bhp).value, 50.0);
    records[0].price = 51.0;
    // Clearing this one column is enough for a new price; the two clearings bring the count from 4
    // to 6.
    table.getColumn(StockCells::price)->clearCache();
    EXPECT_EQ(table.getCell(StockCells::price, bhp).value, 51.0);
    EXPECT_EQ(records[0].priceComputations, 6);
}

TEST_F(TableModelTest, AnOrderingColumnThatIsGoneFallsBackToKeyOrder)
{
    record("WES", 10.0, 3);
    record("ANZ", 30.0, 1);
    TableModel& table = stocks();
    table.chooseVisibleColumns();
    table.sortColumn = 5; // Bought, the last shown column
    table.sortDescending = true;
    // Hiding Held leaves five shown columns at positions 0 to 4, so position 5 no longer exists,
    // although Bought itself is still shown.
    table.settings().write(Settings::visibleColumn(table.name, str("Held"), true), 0u);
    table.chooseVisibleColumns();
    EXPECT_EQ(orderedKeys(table), (std::vector<std::string>{"WES", "ANZ"})) << "by key, still descending";
    // The stale position is given up and not merely ignored; otherwise the order would jump back
    // to a column once a sixth one is shown again.
    EXPECT_EQ(table.sortColumn, -1);
}

TEST_F(TableModelTest, ColumnChoiceIsResetOnceThenKept)
{
    // A second view of the registry that the model uses, so the test can plant entries before a
    // model exists and read what the model wrote.
    Settings settings(registry);
    // A choice from before the table of this name was ever made.
    settings.write(Settings::visibleColumn(str("Stocks"), str("Price"), true), 0u);
    // Making and loading the table is the whole step here: it performs the reset, so the returned
    // reference is not needed.
    stocks();
    EXPECT_EQ(settings.read(Settings::columnsReset(str("Stocks"))), 1u);
    EXPECT_FALSE(settings.exists(Settings::visibleColumn(str("Stocks"), str("Price"), true)))
        << "earlier choices are dropped the first time";
    EXPECT_TRUE(settings.exists(Settings::visibleColumn(str("Stocks"), str("Comment"), false)));
    EXPECT_EQ(settings.read(Settings::visibleColumn(str("Stocks"), str("Comment"), true)), 0u)
        << "a column hidden by default has an explicit 0";
    // A column shown by default gets no entry, so a missing entry means the default.
    EXPECT_FALSE(settings.exists(Settings::visibleColumn(str("Stocks"), str("Code"), true)));

    settings.write(Settings::visibleColumn(str("Stocks"), str("Price"), true), 0u);
    settings.write(Settings::visibleColumn(str("Stocks"), str("Comment"), false), 1u);
    // The new model has the same name and finds the reset mark of 1 in the registry, so the two
    // choices written just before must survive this time.
    TableModel& again = stocks();
    EXPECT_TRUE(again.chooseVisibleColumns()) << "a hidden editable column counts";
    std::vector<std::string> shown;
    for (Column* column : again.visibleColumns) shown.push_back(column->name.toUTF8() + "@" + std::to_string(column->index));
    // With Price hidden the later columns move up without a gap: Value goes from position 2 to 1,
    // and Comment takes the last one.
    EXPECT_EQ(shown, (std::vector<std::string>{"Code@0", "Value@1", "Held@2", "Trades@3", "Bought@4", "Comment@5"}));
    EXPECT_EQ(again.getColumn(StockCells::price)->index, -1);
    EXPECT_EQ(again.getColumnAt(5)->name, str("Comment"));
    EXPECT_EQ(again.getColumnAt(6), nullptr);
    EXPECT_EQ(again.settingsSection(), str("Visible Columns Stocks"));
}

TEST_F(TableModelTest, ClearingTheModelKeepsTheOrderAndDropsWhatPointedIntoIt)
{
    record("WES", 10.0, 3);
    TableModel& table = stocks();
    table.chooseVisibleColumns();
    table.sortColumn = 2;
    table.sortDescending = true;
    // Ordering fills the list that getRowAt reads, so that clearing has something to drop there as
    // well.
    table.orderRows();
    table.currentRow = table.getRowAt(0);
    table.currentColumn = table.getColumnAt(0);
    table.clearAll();
    EXPECT_TRUE(table.rows.empty());
    EXPECT_TRUE(table.columns.empty());
    EXPECT_TRUE(table.visibleColumns.empty());
    EXPECT_EQ(table.getRowAt(0), nullptr);
    // The rows and columns no longer exist after clearing, so a current row or column left in
    // place would point to freed memory.
    EXPECT_EQ(table.currentRow, nullptr);
    EXPECT_EQ(table.currentColumn, nullptr);
    // The chosen order is no pointer into the old content. It stays, so that a table filled again
    // can be shown in the order the user had picked.
    EXPECT_EQ(table.sortColumn, 2);
    EXPECT_TRUE(table.sortDescending);
}
