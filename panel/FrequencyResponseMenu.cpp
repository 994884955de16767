#include "panel/FrequencyResponseMenu.h"

#include "freqrun/FrequencyResponseWindow.h"
#include "panel/fmMain.h"

#include <QAction>
#include <QMenu>

namespace zephan {

void addFrequencyResponseMenu(fmMain& window, Session& session)
{
    QAction* open = window.menu(fmMain::Menu::Tools)->addAction(QStringLiteral("Frequency Response..."));
    open->setObjectName(QStringLiteral("actionFrequencyResponse"));
    QObject::connect(open, &QAction::triggered, &window, [&window, &session] {
        // A child of the main window: it closes and goes with it.
        auto* tool = window.findChild<FrequencyResponseWindow*>();
        if (!tool) tool = new FrequencyResponseWindow(session, &window);
        tool->show();
        tool->raise();
        tool->activateWindow();
    });
}

} // namespace zephan
