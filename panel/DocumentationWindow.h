#pragma once
// Help > Documentation: the README and the docs/ pages, shipped beside the
// program (the build copies them into doc/ next to zephan), read in a window
// that follows their links between pages.
#include <QString>

class QWidget;

namespace zephan {

class UserPrompt;

// The README in `programDir`/doc, where the build puts it; empty when it is
// not there.
QString documentationIndex(const QString& programDir);

// Opens the documentation of the program in `programDir` over `parent` (one
// window, raised again on the next call), or tells through `prompt` where it
// was looked for.
void showDocumentation(QWidget* parent, UserPrompt& prompt, const QString& programDir);

} // namespace zephan
