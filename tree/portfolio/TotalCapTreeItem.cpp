#include "tree/portfolio/TotalCapTreeItem.h"

#include "gui/Handler.h"
#include "gui/Dialog.h"
#include "gui/GetStringDialog.h"
#include "gui/ProgressDialog.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/UserInteraction.h"
#include "records/PortfolioName.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/PortfolioPerformanceTable.h"
#include "gui/PopupMenu.h"
#include "tree/portfolio/PanelRows.h"
#include "tree/portfolio/PortfolioFigures.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Korvel {

FXDEFMAP(TotalCapTreeItem) TotalCapTreeItemMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, TotalCapTreeItem::ID_NEW_SHARE_PORTFOLIO, TotalCapTreeItem::onNewSharePortfolio),
};

FXIMPLEMENT_ABSTRACT(TotalCapTreeItem, FX::FXTreeItem, TotalCapTreeItemMap, ARRAYNUMBER(TotalCapTreeItemMap))

namespace {

const char* const totalCapItemClass = "TotalCapTreeItem";

// Each portfolio's capital, in the portfolios' order. A capital sums every
// holding of the day's record: the summary reads it once per portfolio,
// however many of its figures need it.
std::vector<std::optional<double>> capitalsOf(const std::vector<SharePortfolioUser*>& users)
{
    std::vector<std::optional<double>> capitals;
    capitals.reserve(users.size());
    for (const SharePortfolioUser* user : users) capitals.push_back(PortfolioFigures::capital(*user));
    return capitals;
}

// The capital of all the portfolios; none while one of them is not known,
// which no part of the sum stands in for.
std::optional<double> totalCapital(const std::vector<std::optional<double>>& capitals)
{
    double total = 0.0;
    for (const std::optional<double>& capital : capitals) {
        if (!capital) return std::nullopt;
        total += *capital;
    }
    return total;
}

// The name of a portfolio's row in the summary, measured and then shown.
String capitalRowName(const SharePortfolioUser& user)
{
    return String(u"Capital in ") + shownPart(user.portfolio()->name()->value());
}

} // namespace

TotalCapTreeItem::TotalCapTreeItem(InvestmentTree* tree, PortfolioUsers* portfolios, XMLPortfolios* portfoliosElement,
                                   ProgressDialog* progress)
    : InvestmentTreeItem(tree, nullptr, String(u"Total Investment Capital"), nullptr, nullptr),
      m_portfolios(portfolios), m_portfoliosElement(portfoliosElement)
{
    const bool built = buildContent([&] {
        buildSummaryPanel();
        // Anchored at the bottom, so the table stays under a summary made anew after it.
        m_tableFrame = new FX::FXVerticalFrame(panel(),
                                               FX::FRAME_SUNKEN | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y |
                                                   FX::LAYOUT_BOTTOM,
                                               0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
        loadPortfolios(false, progress);
        realisePanel();
    });
    if (!built) {
        m_performanceTable = nullptr;
        m_summaryFrame = m_tableFrame = nullptr;
        m_portfolioLabels.clear();
        m_totalCapitalLabel = m_gainTodayLabel = m_gainWeekLabel = nullptr;
    }
}

void TotalCapTreeItem::loadPortfolios(bool createNow, ProgressDialog* progress)
{
    if (warnIfBroken()) return;
    deletePerformanceTable();
    if (getFirst()) tree()->removeItems(getFirst(), getLast(), false);
    std::vector<SharePortfolioUser*> users;
    for (auto& entry : *m_portfolios) {
        SharePortfolioUser* user = entry.second.get();
        if (progress) progress->increment(1, String(u"Loading ") + shownPart(user->portfolio()->name()->value()));
        // A request to end, served while the progress showed, leaves the
        // rest unbuilt: the shutdown that follows needs no view.
        if (progress && MainWindow::Instance()->isEndRequested()) return;
        auto* item = new SharePortfolioTreeItem(investmentTree(), this, user);
        tree()->makeItemVisible(item);
        users.push_back(user);
    }
    // A portfolio that could not be built makes the tree unusable; the check
    // of the whole tree reports it, not a warning for each part.
    if (!isOk()) return;
    m_performanceTable =
        new PortfolioPerformanceTable(users, true, String(u"TotalCapPortfoliosTable"), m_tableFrame, this);
    tableChanged(true);
    if (createNow) realisePanel();
}

std::vector<SharePortfolioUser*> TotalCapTreeItem::shownPortfolios() const
{
    std::vector<SharePortfolioUser*> users;
    for (FX::FXTreeItem* child = getFirst(); child; child = child->getNext())
        users.push_back(static_cast<SharePortfolioTreeItem*>(child)->user());
    return users;
}

SharePortfolioTreeItem* TotalCapTreeItem::portfolioItem(const String& name) const
{
    for (FX::FXTreeItem* child = getFirst(); child; child = child->getNext()) {
        auto* item = static_cast<SharePortfolioTreeItem*>(child);
        if (item->name() == name) return item;
    }
    return nullptr;
}

SharePortfolioTreeItem* TotalCapTreeItem::findPortfolioItem(FX::FXTreeList* tree, const String& name)
{
    auto* root = dynamic_cast<TotalCapTreeItem*>(tree->getFirstItem());
    return root ? root->portfolioItem(name) : nullptr;
}

void TotalCapTreeItem::deletePerformanceTable()
{
    delete m_performanceTable;
    m_performanceTable = nullptr;
}

// The table of all portfolios reads their daily records: they are brought up
// to date before it, not only afterwards by the summary and the portfolios'
// own refreshes. Its rebuild reports through tableChanged(true). Like every
// build a view starts, the days are built from the prices held, and a close
// not held yet is built in when the price updater has brought it.
void TotalCapTreeItem::refresh()
{
    if (warnIfBroken() || !m_performanceTable) return;
    for (SharePortfolioUser* user : shownPortfolios()) CapitalRecordsRefresh::run(*user);
    m_performanceTable->refresh();
}

// Price updates arrive here without a rebuild; a broken tree then stays
// silent rather than warn at every pass of the updater.
void TotalCapTreeItem::tableChanged(bool rebuilt)
{
    if (!rebuilt && !isOk()) return;
    if (warnIfBroken()) return;
    // The table's own first rebuild, while it is being made.
    if (!m_performanceTable) return;
    if (rebuilt) buildSummaryPanel();
    showFigures();
}

void TotalCapTreeItem::buildSummaryPanel()
{
    if (warnIfBroken()) return;
    delete m_summaryFrame;
    m_portfolioLabels.clear();
    m_summaryFrame = new FX::FXVerticalFrame(panel(), FX::FRAME_SUNKEN | FX::LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4,
                                             4, 4);
    const std::vector<SharePortfolioUser*> users = shownPortfolios();
    int nameMax = 0;
    for (SharePortfolioUser* user : users) {
        CapitalRecordsRefresh::run(*user);
        nameMax = std::max(nameMax, summaryTextWidth(capitalRowName(*user)));
    }
    const std::vector<std::optional<double>> capitals = capitalsOf(users);
    int valueMax = 80;
    for (const std::optional<double>& capital : capitals)
        valueMax = std::max(valueMax, summaryTextWidth(PortfolioFigures::amountText(capital)));
    const std::optional<double> total = totalCapital(capitals);
    const int nameWidth = std::max(nameMax, summaryTextWidth(String(u"Total Capital"))) + 20;
    const int valueWidth = valueMax + 20;
    const int x1 = nameWidth + 30;
    const int x2 = x1 + valueWidth + 50;
    const int x3 = x1 + valueWidth + summaryTextWidth(String(u"Gain this week")) + 80;
    const int percentWidth = summaryTextWidth(String::fromPercent(100.0)) + 20;
    const FX::FXuint firstName = FX::JUSTIFY_LEFT | FX::LAYOUT_FIX_WIDTH;
    const FX::FXuint secondName = FX::JUSTIFY_LEFT | FX::LAYOUT_FIX_X;

    for (size_t i = 0; i < users.size(); ++i) {
        SharePortfolioUser* user = users[i];
        FX::FXHorizontalFrame* row = addSummaryRow(m_summaryFrame, FX::LAYOUT_FILL_X);
        addSummaryName(row, capitalRowName(*user), firstName, 0, nameWidth);
        PortfolioLabels& labels = m_portfolioLabels[user];
        const std::optional<double>& capital = capitals[i];
        labels.capitalLabel = addValueBox(row, x1, valueWidth);
        setLabelText(labels.capitalLabel, PortfolioFigures::amountText(capital));
        addSummaryName(row, String(u"Percentage"), secondName, x2);
        labels.percentLabel = addValueBox(row, x3, percentWidth);
        setLabelText(labels.percentLabel, PortfolioFigures::shareText(capital, total));
    }
    addSummarySeparator(m_summaryFrame);
    FX::FXHorizontalFrame* row = addSummaryRow(m_summaryFrame);
    addSummaryName(row, String(u"Total Capital"), firstName, 0, nameWidth);
    m_totalCapitalLabel = addValueBox(row, x1, valueWidth);
    setLabelText(m_totalCapitalLabel, PortfolioFigures::amountText(total));
    addSummarySeparator(m_summaryFrame);
    row = addSummaryRow(m_summaryFrame);
    addSummaryName(row, String(u"Gain today"), firstName, 0, nameWidth);
    m_gainTodayLabel = addValueBox(row, x1, valueWidth);
    addSummaryName(row, String(u"Gain this week"), secondName, x2);
    m_gainWeekLabel = addValueBox(row, x3, percentWidth);
    realisePanel();
}

// The gains of all portfolios are their returns weighted by their capital;
// a portfolio without a return (no base) counts as 0, and with no capital in
// all there is nothing to weigh. While a portfolio's figures are not known,
// neither are the total and the gains: no sum of the others stands for them.
void TotalCapTreeItem::showFigures()
{
    const std::vector<SharePortfolioUser*> users = shownPortfolios();
    const std::vector<std::optional<double>> capitals = capitalsOf(users);
    const std::optional<double> total = totalCapital(capitals);
    for (size_t i = 0; i < users.size(); ++i) {
        const auto labels = m_portfolioLabels.find(users[i]);
        if (labels == m_portfolioLabels.end()) continue;
        setLabelText(labels->second.capitalLabel, PortfolioFigures::amountText(capitals[i]));
        setLabelText(labels->second.percentLabel, PortfolioFigures::shareText(capitals[i], total));
    }
    setLabelText(m_totalCapitalLabel, PortfolioFigures::amountText(total));
    setLabelText(m_gainTodayLabel,
                 PortfolioFigures::gainText(weightedGain(users, capitals, total, PortfolioFigures::dayGain)));
    setLabelText(m_gainWeekLabel,
                 PortfolioFigures::gainText(weightedGain(users, capitals, total, PortfolioFigures::weekGain)));
}

std::optional<double> TotalCapTreeItem::weightedGain(const std::vector<SharePortfolioUser*>& users,
                                                     const std::vector<std::optional<double>>& capitals,
                                                     const std::optional<double>& total, GainOf gainOf)
{
    if (!total) return std::nullopt;
    if (!(*total > 0.0)) return 0.0;
    // A known total has every capital known; a gain is then none only for a
    // return without a base, which counts as 0.
    double sum = 0.0;
    for (size_t i = 0; i < users.size(); ++i) sum += gainOf(*users[i]).value_or(0.0) * capitals[i].value_or(0.0);
    return sum / *total;
}

bool TotalCapTreeItem::testAndClearChanged()
{
    if (!isOk()) return false;
    return std::exchange(m_portfoliosChanged, false);
}

long TotalCapTreeItem::onRightClick(int rootX, int rootY)
{
    if (warnIfBroken()) return 0;
    return answerHandler(totalCapItemClass, "onRightClick", MainWindow::Instance(), [&]() -> long {
        PopupMenu menu(tree(), this);
        menu.addCommand("New Share Portfolio...", ID_NEW_SHARE_PORTFOLIO);
        return menu.popup(rootX, rootY);
    });
}

bool TotalCapTreeItem::refusesName(const String& name) const
{
    String refusal;
    if (holdsControlCharacter(name)) refusal = controlCharacterRefusal;
    else if (m_portfolios->count(name)) refusal = String(u"There is already another portfolio with this name!");
    if (refusal.empty()) return false;
    MainWindow::error(refusal);
    return true;
}

// A daily capital records file left under the new name (its deletion may have
// failed) belongs to no portfolio now: the new portfolio starts without days.
long TotalCapTreeItem::onNewSharePortfolio(FX::FXObject*, FX::FXSelector, void*)
{
    return runAnsweringHandler(totalCapItemClass, "onNewSharePortfolio", MainWindow::Instance(), [&]() -> long {
        if (warnIfBroken()) return 0;
        GetStringDialog dialog(MainWindow::Instance(), String(u"New Portfolio"),
                               String(u"Please enter the name for your new portfolio."));
        if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return 1;
        const String name(dialog.value.text());
        if (refusesName(name)) return 1;
        XMLSharePortfolio* element = m_portfoliosElement->addPortfolio();
        element->name()->setValue(name);
        std::unique_ptr<SharePortfolioUser> owned;
        try {
            owned = std::make_unique<SharePortfolioUser>(element);
        } catch (...) {
            m_portfoliosElement->removePortfolio(m_portfoliosElement->portfolioCount() - 1);
            throw;
        }
        SharePortfolioUser* user = owned.get();
        SharePortfolioCapitalRecordUser& days = user->capitalRecord();
        days.removeDayCapsFrom(days.firstDayCapDate());
        (*m_portfolios)[name] = std::move(owned);
        auto* item = new SharePortfolioTreeItem(investmentTree(), this, user);
        item->select();
        m_portfoliosChanged = true;
        UserInteraction::current().requestSave();
        refreshTree();
        return 1;
    });
}

// The portfolio's items and tables go before the records they point at:
// first its item and the table of all portfolios, then the bookkeeping object (which writes its daily records
// when they changed), its element of the records and its daily records file.
// The element is the portfolio's own, not the first of its name: a records
// file may hold an earlier portfolio of the same name, which stays untouched.
void TotalCapTreeItem::removeChild(TreeViewItem* child)
{
    if (warnIfBroken()) return;
    auto* item = dynamic_cast<SharePortfolioTreeItem*>(child);
    if (!item || item->parentItem() != this) throw Exception(u"TotalCapTreeItem::removeChild - not a portfolio's item");
    const String name = item->name();
    const String path = item->user()->capitalRecord().path();
    const XMLSharePortfolio* element = item->user()->portfolio();
    unsigned index = 0;
    while (index < m_portfoliosElement->portfolioCount() && m_portfoliosElement->portfolio(index) != element) ++index;
    if (index == m_portfoliosElement->portfolioCount()) return;
    tree()->removeItem(item, false);
    deletePerformanceTable();
    m_portfolios->erase(name);
    m_portfoliosElement->removePortfolio(index);
    std::remove(path.toUTF8().c_str());
    loadPortfolios(true, nullptr);
    refreshTree();
    m_portfoliosChanged = true;
    UserInteraction::current().requestSave();
}

// The daily records are written under the new name before the old file goes;
// when that fails, the portfolio keeps its name and its file.
void TotalCapTreeItem::renamePortfolio(const String& oldName, const String& newName)
{
    if (newName == oldName) {
        MainWindow::error(String(u"The portfolio already has this name."));
        return;
    }
    if (refusesName(newName)) return;
    const auto found = m_portfolios->find(oldName);
    if (found != m_portfolios->end()) {
        SharePortfolioUser* user = found->second.get();
        try {
            user->capitalRecord().rename(newName);
        } catch (...) {
            try {
                user->capitalRecord().rename(oldName);
            } catch (...) {
                // The first failure is the one to report.
            }
            throw;
        }
        user->portfolio()->name()->setValue(newName);
        std::unique_ptr<SharePortfolioUser> owned = std::move(found->second);
        m_portfolios->erase(found);
        (*m_portfolios)[newName] = std::move(owned);
        m_portfoliosChanged = true;
    }
    loadPortfolios(true, nullptr);
    if (SharePortfolioTreeItem* renamed = portfolioItem(newName)) renamed->select();
    UserInteraction::current().requestSave();
}

} // namespace Korvel
