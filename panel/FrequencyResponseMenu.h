#pragma once

namespace zephan {

class Session;
class fmMain;

// Puts Tools > "Frequency Response..." into the main window: it opens the
// one frequency response window on the session, made at its first use.
void addFrequencyResponseMenu(fmMain& window, Session& session);

} // namespace zephan
