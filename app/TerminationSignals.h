#pragma once

class QWidget;

namespace zephan {

// SIGINT, SIGTERM and SIGHUP close `window` on the window thread, so the
// program ends through the window's own closing steps (tool windows closed,
// the link closed once) instead of dying mid-frame.
void closeOnTerminationSignals(QWidget& window);

} // namespace zephan
