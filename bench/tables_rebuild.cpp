// A table's rebuild against filling a bare toolkit table with the same texts,
// and the refill of one row for a new price. Needs an X display:
//   xvfb-run -a build/bench/bench_tables_rebuild
// Goal: the rebuild of 5,000 rows by 15 columns (ordered by a column) within
// twice the bare fill; one row's refill under 1 ms.
//
// BM_RebuildAgainstBareFill takes the rebuilds and the bare fill in turn in
// each iteration, in the thread's processor time, so its ratios hold on a busy
// machine: rebuild_over_bare (the goal) and plain_over_bare (the framework's
// own share).
#include "gui/table/Table.h"

#include "Measures.h"

#include <benchmark/benchmark.h>

#include <fx.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

using namespace Korvel;

namespace {

const int rowCount = 5000;
const int columnCount = 15;

struct Holding
{
    String code;
    double price;
    double held;
    long trades;
    Date bought;
};

const Holding& holdingOf(Row* row)
{
    return *static_cast<const Holding*>(row->data);
}

CellResult cellCode(Row* row) { return CellResult(holdingOf(row).code); }
CellResult cellPrice(Row* row) { return CellResult(holdingOf(row).price, CellResultType::Price); }
CellResult cellHeld(Row* row) { return CellResult(holdingOf(row).held, CellResultType::Number); }
CellResult cellValue(Row* row)
{
    return CellResult(row->table->getCell(cellPrice, row).value * holdingOf(row).held, CellResultType::Currency);
}
CellResult cellGain(Row* row) { return CellResult(holdingOf(row).price / 3.0 - 10.0, CellResultType::Percent); }
CellResult cellTrades(Row* row) { return CellResult(holdingOf(row).trades); }
CellResult cellBought(Row* row) { return CellResult(holdingOf(row).bought); }
CellResult cellYield(Row* row) { return CellResult(holdingOf(row).held / 70.0, CellResultType::WholePercent); }

const CellFunction functions[] = {cellCode, cellPrice, cellHeld, cellValue, cellGain, cellTrades, cellBought, cellYield};
const SortKind kinds[] = {SortKind::Text, SortKind::Number, SortKind::Number, SortKind::LenientNumber,
                          SortKind::Percentage, SortKind::Number, SortKind::DatesLaterFirst, SortKind::Percentage};

// Columns of every kind in turn, or (plainKinds) only texts and counts,
// which take no number or date formatting.
class BenchTable : public Table
{
public:
    BenchTable(FX::FXComposite* parent, std::deque<Holding>& holdings, bool plainKinds)
        : Table(String(plainKinds ? u"Plain Bench Table" : u"Bench Table"), parent, true, nullptr, SortKind::Text),
          m_holdings(holdings)
    {
        for (int column = 0; column < columnCount; ++column) {
            const int kind = plainKinds ? (column % 2 ? 5 : 0) : column % 8;
            addColumn(std::make_unique<Column>(String("Column " + std::to_string(column)), functions[kind],
                                               kinds[kind], true, Column::right, false));
        }
        for (Holding& holding : m_holdings) addRow(std::make_unique<Row>(holding.code, &holding));
        sortColumn = plainKinds ? 0 : 1;
    }

private:
    std::deque<Holding>& m_holdings;
};

struct Scene
{
    Scene()
    {
        static int argc = 1;
        static char name[] = "bench_tables_rebuild";
        static char* argv[] = {name, nullptr};
        app = new FX::FXApp("KorvelBench", "Brindlemoor");
        app->init(argc, argv);
        window = new FX::FXMainWindow(app, "Bench", nullptr, nullptr, FX::DECOR_ALL, 0, 0, 1200, 800);
        for (int i = 0; i < rowCount; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "C%05d", (i * 7919) % 100000);
            holdings.push_back(Holding{String(code), 0.05 + (i * 37 % 10000) / 100.0, double(i % 977), long(i % 13),
                                       Date(2000 + i % 20, 1 + i % 12, 1 + i % 28)});
        }
        table = new BenchTable(window, holdings, false);
        plainTable = new BenchTable(window, holdings, true);
        bare = new FX::FXTable(window, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        app->create();
        window->show();
        table->rebuild();
        for (int row = 0; row < rowCount; ++row) {
            texts.emplace_back();
            for (int column = 0; column < columnCount; ++column) texts.back().push_back(table->getItemText(row, column));
        }
        app->runWhileEvents();
    }

    FX::FXApp* app = nullptr;
    FX::FXMainWindow* window = nullptr;
    std::deque<Holding> holdings;
    BenchTable* table = nullptr;
    BenchTable* plainTable = nullptr;
    FX::FXTable* bare = nullptr;
    std::vector<std::vector<FX::FXString>> texts;
};

Scene& scene()
{
    static Scene* theScene = new Scene();
    return *theScene;
}

void BM_TableRebuild(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) s.table->rebuild();
    state.SetItemsProcessed(state.iterations() * rowCount * columnCount);
}
BENCHMARK(BM_TableRebuild)->Unit(benchmark::kMillisecond);

// The framework's own share: the same rebuild with only text and count
// columns, whose texts cost next to nothing to make.
void BM_PlainTableRebuild(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) s.plainTable->rebuild();
    state.SetItemsProcessed(state.iterations() * rowCount * columnCount);
}
BENCHMARK(BM_PlainTableRebuild)->Unit(benchmark::kMillisecond);

// Computing and formatting the texts of the mixed table alone, which the
// bare fill is given ready-made.
void BM_CellTextsOnly(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.table->clearCellCaches();
        size_t length = 0;
        for (const auto& entry : s.table->rows)
            for (const auto& column : s.table->columns) length += (*column)(entry.second.get()).size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_CellTextsOnly)->Unit(benchmark::kMillisecond);

void bareFill(Scene& s)
{
    s.bare->setTableSize(rowCount, columnCount);
    for (int row = 0; row < rowCount; ++row)
        for (int column = 0; column < columnCount; ++column) s.bare->setItemText(row, column, s.texts[row][column]);
}

void BM_BareTableFill(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) bareFill(s);
    state.SetItemsProcessed(state.iterations() * rowCount * columnCount);
}
BENCHMARK(BM_BareTableFill)->Unit(benchmark::kMillisecond);

void BM_RebuildAgainstBareFill(benchmark::State& state)
{
    Scene& s = scene();
    double bareSeconds = 0, rebuildSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        bareSeconds += Korvel::Bench::cpuSecondsOf([&] { bareFill(s); });
        rebuildSeconds += Korvel::Bench::cpuSecondsOf([&] { s.table->rebuild(); });
        plainSeconds += Korvel::Bench::cpuSecondsOf([&] { s.plainTable->rebuild(); });
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = 1000 * bareSeconds / n;
    state.counters["rebuild_ms"] = 1000 * rebuildSeconds / n;
    state.counters["rebuild_over_bare"] = rebuildSeconds / bareSeconds;
    state.counters["plain_over_bare"] = plainSeconds / bareSeconds;
}
BENCHMARK(BM_RebuildAgainstBareFill)->Unit(benchmark::kMillisecond);

// What the GUI thread does for one queued price refill: find the table by
// name, the row by code, compute and write the row's cells.
void BM_SingleRowRefill(benchmark::State& state)
{
    Scene& s = scene();
    const String code = s.holdings[rowCount / 2].code;
    for (auto _ : state) {
        s.holdings[rowCount / 2].price += 0.01;
        Table::refillTables(s.table->name, code);
    }
}
BENCHMARK(BM_SingleRowRefill)->Unit(benchmark::kMicrosecond);

} // namespace
