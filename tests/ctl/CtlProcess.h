#pragma once
// zephanctl started as a script would start it, on the virtual bench.
#include <QString>
#include <QStringList>

namespace zephan::test {

struct CtlResult {
    int status = -1;
    QString out;
    QString err;
};

// Runs zephanctl with `args` (a KELVAPORT of the caller's environment is not
// passed on) and waits for it to end; stdin is no terminal.
CtlResult runZephanctl(const QStringList& args);

} // namespace zephan::test
