// Every command's JSON, done and failed, against the schema that
// docs/zephanctl.md documents (checked by python3-jsonschema).
#include "CtlBench.h"
#include "ctl/CommandTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <set>

namespace zephan::test {
namespace {

using ZephanctlJson = Zephanctl;

// Runs zephanctl with --json over a list of command lines, good and bad, joins what each prints
// into one file, and has a python3 validator check that file against the document. The lines share
// one state file and run in order, so later ones build on earlier ones: "params save" writes
// axis4.json before diff and load read it, and kp goes from 250 to 300 in between so that the two
// sides differ. A last check holds the list against the command table.
TEST_F(ZephanctlJson, EveryCommandMatchesTheSchema)
{
    const QString state = QStringLiteral("state=") + statePath();
    const QString params = dir.filePath(QStringLiteral("axis4.json"));
    const QStringList lines[] = {
        {"scan"},
        {"status", "1"},
        {"status", "3"},
        {"get", "4", "kp", "ki"},
        {"set", "4", "kp", "250"},
        {"params", "save", "4", params},
        {"set", "4", "kp", "300"},
        {"params", "diff", "4", params},
        {"params", "load", "4", params, "--yes"},
        {"params", "load", "4", dir.filePath("missing.json"), "--yes"},
        {"params", "frob", "4", params},
        {"reset", "4"},
        {"reset-errors", "4"},
        {"save-eeprom", "4", "--yes"},
        {"save-eeprom", "4"},
        {"step", "4", "--size", "200", "--samples", "100", "--csv", dir.filePath("run.csv")},
        {"step", "4", "--size", "12abc"},
        {"profile", "4", "trap", "--cycles", "40", "--accel", "2", "--record", dir.filePath("r.csv"), "--csv",
         dir.filePath("m.csv")},
        {"profile", "4", "rect", "--cycles", "20", "--no-record"},
        {"set", "-1", "kp", "5"},
        {"get", "4"},
        {"freqresp", "4", "--from", "20", "--to", "100", "--points-per-decade", "2", "--loop-ms", "2"},
        {"suggest", "4", "--from", "5", "--to", "100", "--points-per-decade", "2"},
        {"suggest", "4", "--phase-margin", "95"},
        {"frobnicate"},
        {"--bogus", "scan"},
    };
    QString outputs;
    std::set<QString> commands;
    for (const QStringList& args : lines) {
        const CtlResult r = run(state, QStringList{"--json"} + args);
        // Each run must print exactly one newline, since the outputs are joined as they come and
        // the file is meant to hold one object per line.
        EXPECT_EQ(r.out.count('\n'), 1) << args.join(' ').toStdString() << ": one object\n" << r.out.toStdString();
        outputs += r.out;
        // Only the first word is kept, so a command given as "params save" counts as "params".
        commands.insert(r.json()["command"].toString().section(' ', 0, 0));
    }
    // These two runs need a port or a bench of their own, so they go outside the loop. Their
    // output is validated too, but they don't count towards the commands covered.
    const CtlResult noPort = runZephanctl({"--json", "--port", dir.filePath("no-port"), "scan"});
    outputs += noPort.out;
    // A suggestion refused after the drive's answers came garbled mid-sweep:
    // its warnings are the run's.
    const CtlResult faulted = runZephanctl({"--json", "--simulate=garble4=3000ms:40ms", "suggest", "4"});
    EXPECT_FALSE(faulted.json()["warnings"].toArray().isEmpty()) << faulted.out.toStdString();
    outputs += faulted.out;
    // A command added to the table fails here until the list above has a line for it.
    for (const ctl::CtlCommand& command : ctl::commandTable())
        EXPECT_TRUE(commands.count(QString::fromLatin1(command.name))) << command.name << " is not checked";

    const QString file = dir.filePath(QStringLiteral("outputs.jsonl"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(outputs.toUtf8());
    // Closing flushes the buffered text, so the validator, a separate process, reads the whole
    // file.
    out.close();
    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(QStringLiteral("python3"), {QStringLiteral(JSON_VALIDATOR), QStringLiteral(ZEPHANCTL_DOC), file});
    // False when python3 could not be started as well as after 60 s, so the exit code below is
    // read only from a validator that ended.
    ASSERT_TRUE(validator.waitForFinished(60000));
    EXPECT_EQ(validator.exitCode(), 0) << validator.readAll().toStdString();
}

} // namespace
} // namespace zephan::test
