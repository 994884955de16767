#pragma once
#include <QObject>

namespace zephan {

class Session;
class fmMain;

// Puts the parameter set commands (save, load, compare, copy) into the main
// window's File and Tools menus, answered by the window's own dialogs.
void addParameterSetMenu(fmMain& window, Session& session);

} // namespace zephan
