#pragma once

#include <functional>

class QObject;

namespace zephan {

// SIGINT, SIGTERM and SIGHUP run `close` on the thread of `context` (the
// window thread), so the program ends through the window's own closing steps
// (tool windows closed, the link closed once) instead of dying mid-frame.
void closeOnTerminationSignals(QObject& context, std::function<void()> close);

} // namespace zephan
