#include "tree/portfolio/SharePortfolioTreeItem.h"

#include "gui/ProgramIcons.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/QuietMode.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/PortfolioPerformanceTable.h"
#include "tree/portfolio/CashReserveTreeItem.h"
#include "tree/portfolio/DividendsTreeItem.h"
#include "tree/portfolio/PanelRows.h"
#include "tree/portfolio/PortfolioFigures.h"
#include "tree/portfolio/PriceRequests.h"
#include "tree/portfolio/SharesHeldTreeItem.h"
#include "tree/portfolio/SharesSoldTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <algorithm>

namespace Korvel {

FXDEFMAP(SharePortfolioTreeItem) SharePortfolioTreeItemMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, SharePortfolioTreeItem::ID_DELETE, SharePortfolioTreeItem::onDeleteSharePortfolio),
    FXMAPFUNC(FX::SEL_COMMAND, SharePortfolioTreeItem::ID_RENAME, SharePortfolioTreeItem::onRenamePortfolio),
    FXMAPFUNC(FX::SEL_COMMAND, SharePortfolioTreeItem::ID_BUY, SharePortfolioTreeItem::onBuyShares),
    FXMAPFUNC(FX::SEL_COMMAND, SharePortfolioTreeItem::ID_SELL, SharePortfolioTreeItem::onSellShares),
    FXMAPFUNC(FX::SEL_COMMAND, SharePortfolioTreeItem::ID_RECEIVE_DIVIDENDS,
              SharePortfolioTreeItem::onReceiveDividends),
    FXMAPFUNC(FX::SEL_COMMAND, SharePortfolioTreeItem::ID_RECEIVE_INTEREST, SharePortfolioTreeItem::onReceiveInterest),
    FXMAPFUNC(FX::SEL_COMMAND, SharePortfolioTreeItem::ID_DEPOSIT, SharePortfolioTreeItem::onDepositCash),
    FXMAPFUNC(FX::SEL_COMMAND, SharePortfolioTreeItem::ID_WITHDRAW, SharePortfolioTreeItem::onWithdrawCash),
    FXMAPFUNC(FX::SEL_COMMAND, SharePortfolioTreeItem::ID_PROPERTIES, SharePortfolioTreeItem::onProperties),
};

FXIMPLEMENT_ABSTRACT(SharePortfolioTreeItem, FX::FXTreeItem, SharePortfolioTreeItemMap,
                     ARRAYNUMBER(SharePortfolioTreeItemMap))

namespace {

// The widest gain text the boxes are made for.
const String gainSample(u"-10.10% (-10.10%)");

} // namespace

SharePortfolioTreeItem::SharePortfolioTreeItem(InvestmentTree* tree, TotalCapTreeItem* parent,
                                               SharePortfolioUser* user)
    : InvestmentTreeItem(tree, parent, user->portfolio()->name()->value(), ProgramIcons::lent(&ProgramIcons::portfolioItem),
                         ProgramIcons::lent(&ProgramIcons::portfolioItem)),
      m_user(user)
{
    buildContent([this] {
        CapitalRecordsRefresh::run(*m_user);
        InvestmentTree* own = investmentTree();
        m_sharesHeldItem = new SharesHeldTreeItem(own, this, this, m_user, String());
        m_sharesSoldItem = new SharesSoldTreeItem(own, this, this, m_user);
        new DividendsTreeItem(own, this, this, m_user);
        new CashReserveTreeItem(own, this, this, m_user);
    });
    // The updater keeps the index's price from the start, shown or not.
    watchComparisonIndex();
    buildContentWhenShown([this] { buildPerformance(); }, m_performanceTable, m_summaryFrame, m_tableFrame,
                          m_totalCapitalLabel, m_sharesCapitalLabel, m_cashCapitalLabel, m_sharesPercentLabel,
                          m_cashPercentLabel, m_gainTodayLabel, m_gainWeekLabel, m_indexTrendLabel, m_setIndexButton);
}

void SharePortfolioTreeItem::buildPerformance()
{
    // A child that could not be built has made this item unusable; the
    // start-up's check of the tree reports it.
    if (!isOk()) return;
    m_tableFrame = new FX::FXVerticalFrame(panel(),
                                           FX::FRAME_SUNKEN | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y |
                                               FX::LAYOUT_BOTTOM,
                                           0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    m_performanceTable = new PortfolioPerformanceTable({m_user}, false, name(), m_tableFrame, this);
    // Builds the summary above the table.
    tableChanged(true);
    realisePanel();
}

String SharePortfolioTreeItem::name() const
{
    return m_user->portfolio()->name()->value();
}

TotalCapTreeItem* SharePortfolioTreeItem::root() const
{
    return static_cast<TotalCapTreeItem*>(parentItem());
}

bool SharePortfolioTreeItem::hasComparisonIndex() const
{
    return m_user->portfolio()->hasComparisonIndex();
}

String SharePortfolioTreeItem::comparisonIndex() const
{
    return hasComparisonIndex() ? m_user->portfolio()->comparisonIndex()->value() : String();
}

// The table's rebuild reports through tableChanged(true), which rebuilds the summary.
// The daily records and the index's price are kept up to date whether the
// content was built or not.
void SharePortfolioTreeItem::refresh()
{
    if (warnIfBroken()) return;
    CapitalRecordsRefresh::run(*m_user);
    watchComparisonIndex();
    InvestmentTreeItem::refresh();
}

void SharePortfolioTreeItem::refreshContent()
{
    m_performanceTable->refresh();
}

void SharePortfolioTreeItem::watchComparisonIndex()
{
    if (hasComparisonIndex()) PriceRequests::watch(comparisonIndex());
}

// Price updates arrive here without a rebuild; a broken item then stays
// silent rather than warn at every pass of the updater.
void SharePortfolioTreeItem::tableChanged(bool rebuild)
{
    if (!rebuild && !isOk()) return;
    if (warnIfBroken()) return;
    CapitalRecordsRefresh::run(*m_user);
    // The table's own first rebuild, while it is being made.
    if (!m_performanceTable) return;
    if (rebuild) buildSummaryPanel();
    showFigures(rebuild);
}

void SharePortfolioTreeItem::buildSummaryPanel()
{
    if (warnIfBroken()) return;
    delete m_summaryFrame;
    m_summaryFrame = new FX::FXVerticalFrame(panel(), FX::FRAME_SUNKEN | FX::LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4,
                                             4, 4);
    const String totalText = PortfolioFigures::amountText(PortfolioFigures::capital(*m_user));
    const int x1 = summaryTextWidth(String(u"Capital in shares")) + 40;
    const int vw = std::max(summaryTextWidth(totalText), summaryTextWidth(gainSample)) + 20;
    const int x2 = x1 + 50 + vw;
    const int x3 = x2 + 20 + summaryTextWidth(String(u"Gain this week (index)"));

    FX::FXHorizontalFrame* row = addSummaryRow(m_summaryFrame);
    addSummaryName(row, String(u"Capital in shares"), FX::JUSTIFY_LEFT);
    m_sharesCapitalLabel = addValueBox(row, x1, vw);
    addSummaryName(row, String(u"Percent in shares"), FX::LAYOUT_FIX_X, x2);
    m_sharesPercentLabel = addValueBox(row, x3, vw);

    row = addSummaryRow(m_summaryFrame);
    addSummaryName(row, String(u"Capital in cash"), FX::JUSTIFY_LEFT);
    m_cashCapitalLabel = addValueBox(row, x1, vw);
    addSummaryName(row, String(u"Percent in cash"), FX::LAYOUT_FIX_X, x2);
    m_cashPercentLabel = addValueBox(row, x3, vw);

    addSummarySeparator(m_summaryFrame);
    row = addSummaryRow(m_summaryFrame);
    addSummaryName(row, String(u"Total Capital"), FX::JUSTIFY_RIGHT);
    m_totalCapitalLabel = addValueBox(row, x1, vw);

    addSummarySeparator(m_summaryFrame);
    row = addSummaryRow(m_summaryFrame);
    addSummaryName(row, String(u"Gain today (index)"), FX::JUSTIFY_RIGHT);
    m_gainTodayLabel = addValueBox(row, x1, vw);
    addSummaryName(row, String(u"Gain this week (index)"), FX::JUSTIFY_RIGHT | FX::LAYOUT_FIX_X, x2);
    m_gainWeekLabel = addValueBox(row, x3, vw);
    m_setIndexButton = new FX::FXButton(row, " set index ", nullptr, this, ID_PROPERTIES,
                                        FX::BUTTON_NORMAL | FX::LAYOUT_CENTER_Y | FX::LAYOUT_FIX_X, x3 + 20 + vw, 0,
                                        0, 0, 2, 2, 2, 2);
    m_indexTrendLabel = nullptr;
    if (hasComparisonIndex())
        m_indexTrendLabel = new FX::FXLabel(row, FX::FXString(), nullptr,
                                            FX::JUSTIFY_RIGHT | FX::LAYOUT_FIX_X | FX::LAYOUT_FILL_X,
                                            x3 + vw + 40 + m_setIndexButton->getDefaultWidth(), 0, 0, 0, 8, 8, 8, 8);
    realisePanel();
}

void SharePortfolioTreeItem::showFigures(bool rebuilt)
{
    showCapital();

    // A price update asks the user nothing, as the updater's own work does not.
    // Nor do the figures wait on the site: the index's closes not held yet are
    // fetched by the price updater, and the performance table's refill for
    // them shows the figures again.
    std::optional<QuietModeGuard> quiet;
    if (!rebuilt) quiet.emplace();
    const bool hasIndex = hasComparisonIndex();
    bool failed = false;
    bool pending = false;
    if (hasIndex) {
        try {
            PriceRequests::fetchUpTo(comparisonIndex(), Date());
        } catch (const PricePendingException&) {
            pending = true;
        } catch (const Exception&) {
            failed = true;
        }
    }
    // An index close not known yet reads "n/a", as no index does.
    const auto gainText = [&](const std::optional<double>& gain, bool sinceYesterday) {
        String index(u"n/a");
        if (failed) {
            index = String(u"failed");
        } else if (hasIndex && !pending) {
            const std::optional<double> change = sinceYesterday ? m_user->indexDayChange() : m_user->indexWeekChange();
            if (change) index = String::fromPercent(*change);
        }
        return PortfolioFigures::gainText(gain) + u" (" + index + u")";
    };
    setLabelText(m_gainTodayLabel, gainText(PortfolioFigures::dayGain(*m_user), true));
    setLabelText(m_gainWeekLabel, gainText(PortfolioFigures::weekGain(*m_user), false));
    setLabelText(m_indexTrendLabel, String(u"<index trend disabled>"));
}

// While the day's record waits on closes, its cash and shares are not known,
// nor their total or shares of it: each box reads "n/a".
void SharePortfolioTreeItem::showCapital()
{
    const std::optional<double> cash = m_user->cashTotalToday();
    const std::optional<double> shares = m_user->shareValueToday();
    std::optional<double> total, percentCash, percentShares;
    if (cash && shares) {
        total = *cash + *shares;
        // Shares of a total below a ten-thousandth, or of a negative one, mean nothing.
        percentCash = percentShares = 0.0;
        if (String::fromDouble(*total * 10000.0, 4).toLong() > 0) {
            percentCash = *cash / *total * 100.0;
            percentShares = *shares / *total * 100.0;
        }
    }
    setLabelText(m_totalCapitalLabel, PortfolioFigures::amountText(total));
    setLabelText(m_sharesCapitalLabel, PortfolioFigures::amountText(shares));
    setLabelText(m_cashCapitalLabel, PortfolioFigures::amountText(cash));
    setLabelText(m_sharesPercentLabel, PortfolioFigures::gainText(percentShares));
    setLabelText(m_cashPercentLabel, PortfolioFigures::gainText(percentCash));
}

} // namespace Korvel
