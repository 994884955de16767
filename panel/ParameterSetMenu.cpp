#include "panel/ParameterSetMenu.h"

#include "panel/ParameterSetCommands.h"
#include "panel/ParameterSetWindows.h"
#include "panel/fmMain.h"

namespace zephan {

namespace {

// Lives as a child of the window, so the commands and their dialogs go with it.
class ParameterSetMenu final : public QObject {
public:
    ParameterSetMenu(fmMain& window, Session& session)
        : QObject(&window), dialogs_(&window), commands_(session, dialogs_)
    {
        commands_.addMenuActions(window.menu(fmMain::Menu::File), window.menu(fmMain::Menu::Tools), this);
    }

private:
    ParameterSetWindows dialogs_;
    ParameterSetCommands commands_;
};

} // namespace

void addParameterSetMenu(fmMain& window, Session& session) { new ParameterSetMenu(window, session); }

} // namespace zephan
