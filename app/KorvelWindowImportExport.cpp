// Moving portfolios to and from files of the records file's own form.
#include "app/KorvelWindow.h"

#include "gui/FileDialog.h"
#include "gui/Handler.h"
#include "foundation/Constants.h"
#include "foundation/SafeFileName.h"
#include "foundation/SafeFileWriter.h"
#include "records/PortfolioName.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"

#include <fx.h>

#include <set>

namespace Korvel {

namespace {

const char* const portfolioFilePatterns = "Portfolio Files (*.xml)\nAll Files (*)\n";
// Records a failed start-up never loaded are never saved over the file.
const char16_t* const notLoadedImportText =
    u"Your portfolio records were not loaded when Korvel started, so nothing can be imported now:\n"
    u"an imported portfolio could not be saved. Please restart Korvel.";

// Never the folder the program happened to be started from: the user's home,
// or the folder last used, while it is still there.
FX::FXString startFolder(const FX::FXString& lastFolder)
{
    if (!lastFolder.empty() && FX::FXStat::isDirectory(lastFolder)) return lastFolder;
    return FX::FXSystem::getHomeDirectory();
}

// The file the user picks, as UTF-8 text; empty after Cancel. The picked
// file's folder becomes lastFolder.
String chooseFile(FX::FXWindow* owner, const char* title, FX::FXuint selectMode, FX::FXString& lastFolder)
{
    FileDialog dialog(owner, title);
    dialog.setPatternList(portfolioFilePatterns);
    dialog.setSelectMode(selectMode);
    dialog.setDirectory(startFolder(lastFolder));
    if (!dialog.execute(FX::PLACEMENT_CURSOR)) return String();
    const FX::FXString file = dialog.getFilename();
    lastFolder = FX::FXPath::directory(file);
    return String(file.text());
}

const String& nameOf(const XMLSharePortfolio* portfolio)
{
    return portfolio->name()->value();
}

} // namespace

long KorvelWindow::onExport(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onExport", this, [&] {
        String file = chooseFile(this, "Export portfolios to:", FX::SELECTFILE_ANY, m_portfolioFileFolder);
        if (file.empty()) return;
        if (FX::FXPath::extension(file.toUTF8().c_str()).empty()) file += u".xml";
        if (pathExists(file) &&
            !MainWindow::question(String(u"Do you want to overwrite the file\n") + file +
                                      u"\nwith your exported portfolios?",
                                  this))
            return;
        SafeFileWriter::write(file, [&](std::ostream& out) { m_portfolios.encode(recordsDtdName, out); });
        MainWindow::information(String(u"Your portfolios have been exported to\n") + file +
                                    u"\nThis can be used as a backup, or imported for a different user or computer.",
                                this);
    });
}

long KorvelWindow::onImport(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onImport", this, [&] {
        if (!m_recordsLoaded) {
            MainWindow::error(notLoadedImportText, this);
            return;
        }
        const String file = chooseFile(this, "Import portfolios from:", FX::SELECTFILE_EXISTING, m_portfolioFileFolder);
        if (file.empty()) return;
        XMLPortfolios imported;
        try {
            imported.decodeFile(file);
        } catch (const Exception& e) {
            MainWindow::showException(String(u"Failed to decode the imported portfolios:"), e, this);
            return;
        }
        for (unsigned i = 0; i < imported.portfolioCount(); ++i) {
            const String& name = nameOf(imported.portfolio(i));
            if (holdsControlCharacter(name)) {
                MainWindow::error(String(u"No portfolios were imported: the portfolio name \"") +
                                      withControlCharactersShown(name) +
                                      u"\" in the file holds control characters such as tabs or line breaks,\n"
                                      u"which a portfolio name cannot hold.",
                                  this);
                return;
            }
        }
        importPortfolios(chooseImportedPortfolios(imported));
    });
}

// Every question is asked before anything changes: a portfolio of a name
// already taken, by the records or by an earlier one of the file, comes in
// only when the user agrees to replace that one.
std::vector<const XMLSharePortfolio*> KorvelWindow::chooseImportedPortfolios(const XMLPortfolios& imported)
{
    std::vector<const XMLSharePortfolio*> chosen;
    std::set<String> taken;
    for (const auto& entry : m_portfolioUsers) taken.insert(entry.first);
    for (unsigned i = 0; i < imported.portfolioCount(); ++i) {
        const XMLSharePortfolio* portfolio = imported.portfolio(i);
        const String& name = nameOf(portfolio);
        if (taken.count(name)) {
            if (!MainWindow::question(String(u"You already have a portfolio called \"") + name +
                                          u"\"\nin your Total Capital. Do you want to replace it with\n"
                                          u"an imported portfolio?",
                                      this))
                continue;
            chosen.erase(std::remove_if(chosen.begin(), chosen.end(),
                                        [&](const XMLSharePortfolio* earlier) { return nameOf(earlier) == name; }),
                         chosen.end());
        }
        chosen.push_back(portfolio);
        taken.insert(name);
    }
    return chosen;
}

// A replaced portfolio gives up its element and bookkeeping; the copy comes
// last in the records, with a daily capital record emptied so that it is
// built again from the copy's own transactions. The views are rebuilt from
// the records, and the records saved, however the copying ends: what was
// copied before a failure stays.
void KorvelWindow::importPortfolios(const std::vector<const XMLSharePortfolio*>& chosen)
{
    String names;
    try {
        for (const XMLSharePortfolio* source : chosen) {
            importPortfolio(*source);
            names += names.empty() ? nameOf(source) : String(u", ") + nameOf(source);
        }
    } catch (const Exception&) {
        if (!chosen.empty()) onSave(nullptr, 0, nullptr);
        refreshViews(true);
        throw;
    }
    if (!chosen.empty()) onSave(nullptr, 0, nullptr);
    refreshViews(true);
    MainWindow::information(names.empty() ? String(u"No portfolios were imported.")
                                          : String(u"The following share portfolios were imported:\n") + names,
                            this);
}

void KorvelWindow::importPortfolio(const XMLSharePortfolio& source)
{
    const String& name = nameOf(&source);
    const auto existing = m_portfolioUsers.find(name);
    if (existing != m_portfolioUsers.end()) {
        const XMLSharePortfolio* replaced = existing->second->portfolio();
        m_portfolioUsers.erase(existing);
        if (const auto position = m_portfolios.positionOf(replaced)) m_portfolios.removePortfolio(*position);
    }
    XMLSharePortfolio* copy = m_portfolios.addPortfolio();
    try {
        *copy = source;
        auto user = std::make_unique<SharePortfolioUser>(copy);
        SharePortfolioCapitalRecordUser& capital = user->capitalRecord();
        capital.removeDayCapsFrom(capital.firstDayCapDate());
        m_portfolioUsers[name] = std::move(user);
    } catch (const Exception&) {
        if (const auto position = m_portfolios.positionOf(copy)) m_portfolios.removePortfolio(*position);
        throw;
    }
}

} // namespace Korvel
