#include "panel/FrequencyResponseMenu.h"

#include "freqrun/FrequencyResponseWindow.h"
#include "freqrun/SuggestionPane.h"
#include "panel/fmMain.h"

#include <QAction>
#include <QMenu>

namespace zephan {

namespace {

// The window with the gain suggestion beside its plots: the chosen sweep
// goes to the pane, whose offers after an apply open the step window or
// measure again.
FrequencyResponseWindow* newFrequencyResponseWindow(fmMain& window, Session& session)
{
    auto* tool = new FrequencyResponseWindow(session, &window);
    auto* pane = new SuggestionPane(session);
    tool->addSidePane(pane);
    QObject::connect(tool, &FrequencyResponseWindow::responseChosen, pane, &SuggestionPane::showResponse);
    QObject::connect(pane, &SuggestionPane::newSweepAsked, tool, &FrequencyResponseWindow::startSweep);
    QObject::connect(pane, &SuggestionPane::stepRunAsked, &window, &fmMain::openStepResponse);
    return tool;
}

} // namespace

void addFrequencyResponseMenu(fmMain& window, Session& session)
{
    QAction* open = window.menu(fmMain::Menu::Tools)->addAction(QStringLiteral("Frequency Response..."));
    open->setObjectName(QStringLiteral("actionFrequencyResponse"));
    QObject::connect(open, &QAction::triggered, &window, [&window, &session] {
        // A child of the main window: it closes and goes with it.
        auto* tool = window.findChild<FrequencyResponseWindow*>();
        if (!tool) tool = newFrequencyResponseWindow(window, session);
        tool->show();
        tool->raise();
        tool->activateWindow();
    });
}

} // namespace zephan
