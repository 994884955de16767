#pragma once
// The option "Write each keystroke", kept between sessions in the user's
// settings (QSettings, organisation and application "Zephan"/"zephan", key
// editing/writeEachKeystroke). Off unless the user turned it on: typed text
// then waits for Enter or the box losing focus. The option's former form,
// "Write gains on Enter" (editing/writeGainsOnEnter, the opposite sense), is
// carried over once and removed.
namespace zephan {

bool savedWriteEachKeystroke();
void saveWriteEachKeystroke(bool on);

} // namespace zephan
