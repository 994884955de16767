#pragma once
// The option "Write gains on Enter", kept between sessions in the user's
// settings (QSettings, organisation and application "Zephan"/"zephan").
// Off unless the user turned it on.
namespace zephan {

bool savedWriteGainsOnEnter();
void saveWriteGainsOnEnter(bool on);

} // namespace zephan
