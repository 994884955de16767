/*
 * Builds command lines to paste into a shell, quoting word by word, and supplies the head of a
 * command that reaches the same port.
 */
#include "ctl/ShellCommand.h"

#include "options/ProgramOptions.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace zephan::ctl {

namespace {

// A quote closes the string, adds an escaped quote and reopens it: don't becomes 'don'\''t'.
QString singleQuoted(QString word) { return '\'' + word.replace('\'', QLatin1String("'\\''")) + '\''; }

} // namespace

QString shellWord(const QString& word)
{
    // The + demands at least one character, so an empty word comes out as '' and is not lost.
    static const QRegularExpression literal(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    return literal.match(word).hasMatch() ? word : singleQuoted(word);
}

QString shellCommand(const QStringList& words)
{
    QStringList quoted;
    for (const QString& w : words) quoted << shellWord(w);
    // A first word with '=' could read as a variable's assignment.
    if (!words.isEmpty() && words.front().contains('=')) quoted.front() = singleQuoted(words.front());
    return quoted.join(' ');
}

QStringList thisProgramOnItsPort()
{
    const QStringList arguments = QCoreApplication::arguments();
    const QString program = arguments.isEmpty() ? QStringLiteral("zephanctl") : arguments.front();
    return QStringList{program} + portOptionsInUse();
}

} // namespace zephan::ctl
