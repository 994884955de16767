#pragma once
// Command lines printed for a person to paste into a shell, such as the one
// that puts the gains before back: whole zephanctl commands, each word as
// the shell reads it back.
#include <QString>
#include <QStringList>

namespace zephan::ctl {

// `word` unquoted where it holds only characters a shell takes literally,
// else in single quotes (a quote inside as '\'').
QString shellWord(const QString& word);
QString shellCommand(const QStringList& words);

// This program as it was started, with the options that chose its port: the
// head of a command that acts on the same drives.
QStringList thisProgramOnItsPort();

} // namespace zephan::ctl
