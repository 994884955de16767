#pragma once
// zephanctl started as a script would start it, on the virtual bench.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zephan::test {

struct CtlResult {
    int status = -1;
    QString out;
    QString err;
    // The one line of --json output; a line that is no JSON object fails the
    // test and gives an empty object.
    QJsonObject json() const;
};

enum class Realtime { AsAllowed, Refused };

// Runs zephanctl with `args` (a KELVAPORT of the caller's environment is not
// passed on) and waits for it to end; stdin is no terminal. Refused: the
// process may not have real-time scheduling, whoever runs the test. Its
// stdout goes to `stdoutFile` where one is named (`out` stays empty then).
CtlResult runZephanctl(const QStringList& args, Realtime realtime = Realtime::AsAllowed,
                       const QString& stdoutFile = {});

} // namespace zephan::test
