// zephanctl as a careful script writer tries it: numbers that are not quite
// numbers, outputs that cannot be written or are no plain files, signals at
// each stage and two processes on one bench state. The bench's trace tells
// what reached the drives.
#include "CtlBench.h"
#include "drive/DriveRegisterMap.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zephan::test {
namespace {

class Hardening : public Zephanctl {
protected:
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString state() const { return QStringLiteral("state=") + statePath(); }

    // A FIFO in the test's folder.
    QString fifo(const char* name) const
    {
        const QString path = file(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    // zephanctl started and left running, on a bench tracing here; its
    // stdout to `output` when given.
    std::unique_ptr<QProcess> start(const QString& bench, const QStringList& args, const QString& output = {}) const
    {
        auto process = std::make_unique<QProcess>();
        if (!output.isEmpty()) process->setStandardOutputFile(output);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KELVAPORT"));
        process->setProcessEnvironment(env);
        process->setStandardInputFile(QProcess::nullDevice());
        QString options = QStringLiteral("trace=") + tracePath();
        if (!bench.isEmpty()) options += ',' + bench;
        process->start(QStringLiteral(ZEPHANCTL_EXE), QStringList{QStringLiteral("--simulate=") + options} + args);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    // Status -1: not ended within `withinMs`, or not by itself.
    static CtlResult finish(QProcess& process, int withinMs = 30000)
    {
        CtlResult result;
        if (!process.waitForFinished(withinMs) || process.exitStatus() != QProcess::NormalExit) return result;
        result.status = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Polls `done` every 10 ms for up to 10 s.
    static bool waitUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Whether the process has its handler for `sig` in place (its caught
    // signals in /proc): a signal sent before would end it unhandled.
    static bool catches(const QProcess& process, int sig)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
        return false;
    }

    // Whether the process waits for a lock another holds (a blocked entry of
    // /proc/locks names its pid).
    static bool waitsForLock(const QProcess& process)
    {
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly)) return false;
        const QByteArray pid = ' ' + QByteArray::number(process.processId()) + ' ';
        for (const QByteArray& line : locks.readAll().split('\n'))
            if (line.contains("->") && line.contains(pid)) return true;
        return false;
    }

    // Waits (10 s at most) until the trace holds a read of `reg`.
    bool waitForRead(int32_t reg) const { return waitForFrames('R', reg, 1); }

    // Waits (10 s at most) until the trace holds `count` frames of `kind`
    // ('R', 'W') to `reg`.
    bool waitForFrames(char kind, int32_t reg, int count) const
    {
        return waitUntil([&] {
            const std::vector<TraceEntry> trace = readBenchTrace(tracePath().toStdString());
            return std::count_if(trace.begin(), trace.end(),
                                 [&](const TraceEntry& e) { return e.kind == kind && e.reg == reg; }) >= count;
        });
    }
};

// Each refused line writes nothing and says why, with the range it takes.
TEST_F(Hardening, NumbersAreDecimalOrHexadecimalAndNothingElse)
{
    const std::vector<Write> none;
    const struct {
        QStringList args;
        int status;
        const char* err;
        std::vector<Write> writes;
    } cases[] = {
        {{"set", "4", "kp", "0100"}, 0, "", {{RegKp, 100}}},
        {{"set", "4", "kp", "08"}, 0, "", {{RegKp, 8}}},
        {{"set", "4", "kp", "0x40"}, 0, "", {{RegKp, 64}}},
        {{"set", "4", "kp", "0b101"}, 2, "'0b101' is not a whole number: Kp (34) takes 0..32767", none},
        {{"set", "4", "kp", " 5"}, 2, "not a whole number", none},
        {{"set", "4", "kp", "1e3"}, 2, "not a whole number", none},
        {{"set", "4", "kp", "-5"}, 2, "Kp (34) takes 0..32767, not -5", none},
        {{"set", "4", "kp", "99999999999999999999999"}, 2, "takes 0..32767, not 99999999999999999999999", none},
        {{"set", "-1", "kp", "5"}, 2, "no axis '-1': axes are 1 to 4", none},
        {{"set", "04", "0x22", "7"}, 0, "", {{RegKp, 7}}},
        {{"step", "4", "--size", "12abc"}, 2, "'12abc' is not a whole number: --size takes -16383..16383", none},
        {{"step", "4", "--size", "1e3"}, 2, "not a whole number", none},
        {{"step", "4", "--size", "20000"}, 2, "--size takes -16383..16383, not 20000", none},
        {{"step", "4", "--size", "200", "--samples", "abc"}, 2, "--samples takes 1..30001", none},
        {{"step", "4", "--size", "200", "--samples", "0"}, 2, "--samples takes 1..30001, not 0", none},
        {{"profile", "4", "rect", "--cycles", "abc"}, 2, "not a whole number", none},
        {{"profile", "4", "rect", "--cycles", "1e12"}, 2, "not a whole number", none},
        {{"profile", "4", "rect", "--cycles", "1000000000000"}, 2, "--cycles takes 0..2147483647", none},
        {{"profile", "4", "sine", "--cycles", "-5"}, 2, "or --forever for such a sine", none},
        {{"profile", "4", "rect", "--cycles", "-5", "--forever"}, 2, "--forever runs a sine", none},
        {{"profile", "4", "rect", "--steps", "99999"}, 2, "--steps takes -32767..32767, not 99999", none},
        {{"profile", "4", "trap", "--accel", "1e3"}, 2, "'1e3' is not a number: --accel takes 0..32767", none},
        {{"profile", "4", "trap", "--accel", "-0.5"}, 2, "--accel takes 0..32767, not -0.5", none},
    };
    for (const auto& c : cases) {
        QFile::remove(tracePath());
        const CtlResult r = run({}, c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << what << ": " << r.err.toStdString();
        EXPECT_EQ(writes(), c.writes) << what;
    }
}

// Every option's value is checked before the port opens: one missing,
// empty, taken by the next option, given twice or out of the range its help
// line states (the usage after the error shows that line), and a sweep its
// own limits refuse. Status 2, the port never opened, no file written.
TEST_F(Hardening, OptionsAreCheckedBeforeThePortOpens)
{
    const struct {
        QString bench;
        QStringList args;
        const char* err;
        const char* helpLine; // the option's line in the usage, with the range the error gives; null: none
    } cases[] = {
        {{}, {"freqresp", "4", "--csv"}, "--csv FILE needs its value after it", nullptr},
        {{}, {"freqresp", "4", "--csv", "--to", "5"}, "--csv FILE needs its value, not the option --to", nullptr},
        {{}, {"freqresp", "4", "--csv", ""}, "--csv FILE needs its value, not an empty one", nullptr},
        {{}, {"freqresp", "4", "--csv="}, "--csv FILE needs its value, not an empty one", nullptr},
        {{}, {"freqresp", "4", "--csv=--to"}, "--csv FILE needs its value, not the option --to", nullptr},
        {{}, {"step", "4", "--size", "200", "--csv"}, "--csv FILE needs its value after it", nullptr},
        {{}, {"profile", "4", "rect", "--record"}, "--record FILE needs its value after it", nullptr},
        {{},
         {"profile", "4", "rect", "--csv", "--no-record"},
         "--csv FILE needs its value, not the option --no-record",
         nullptr},
        {{},
         {"suggest", "4", "--phase-margin", "--apply"},
         "--phase-margin DEG needs its value, not the option --apply",
         nullptr},
        {{}, {"step", "4", "--size", "200", "--samples", "10", "--samples", "20"}, "--samples is given twice", nullptr},
        {{}, {"freqresp", "4", "--csv", file("a.csv"), "--csv", file("b.csv")}, "--csv is given twice", nullptr},
        {{},
         {"freqresp", "4", "--loop-ms", "1"},
         "--loop-ms takes 2..4, not 1",
         "the effective loop for the sweep: 2..4 ms"},
        {{},
         {"suggest", "4", "--loop-ms", "4.5"},
         "--loop-ms takes 2..4, not 4.5",
         "the effective loop for the sweep: 2..4 ms"},
        {{},
         {"freqresp", "4", "--to", "300", "--loop-ms", "2"},
         "--to takes 0.01..250, not 300",
         "the highest frequency: 0.01..250 Hz"},
        {{},
         {"freqresp", "4", "--to", "200", "--loop-ms", "4"},
         "the top frequency 200 Hz must stay below half the move rate, 125 Hz at an effective loop of 4 ms",
         nullptr},
        {{}, {"suggest", "4", "--from", "0"}, "--from takes 0.01..250, not 0", "the lowest frequency: 0.01..250 Hz"},
        {{},
         {"freqresp", "4", "--travel", "0.5"},
         "--travel takes 1..32767, not 0.5",
         "the largest amplitude of the sine, in steps: 1..32767"},
        {{},
         {"freqresp", "4", "--points-per-decade", "51"},
         "--points-per-decade takes 1..50, not 51",
         "points a decade: 1..50"},
        {{},
         {"suggest", "4", "--phase-margin", "20"},
         "--phase-margin takes 30..80, not 20",
         "the least phase margin: 30..80 degrees"},
        {{},
         {"profile", "4", "rect", "--stall-limit", "0"},
         "--stall-limit takes 1..3600000, not 0",
         "end the run (status 1) when no move could be written for MS: 1..3600000"},
        {{},
         {"profile", "4", "trap", "--accel", "40000"},
         "--accel takes 0..32767, not 40000",
         "acceleration per loop, trap only: 0..32767"},
        {{},
         {"step", "4", "--size", "200", "--samples", "30002"},
         "--samples takes 1..30001, not 30002",
         "samples to take: 1..30001"},
        {QStringLiteral("axis4.load_inertia=2,axis4.load_inertia=3"),
         {"scan"},
         "axis4.load_inertia is given twice: give each option once",
         nullptr},
    };
    // What a value taken for a file name would make, here or in the
    // working folder (where none may have been before).
    const std::vector<QString> strayFiles = {"--", "--to", "--no-record", "--apply", file("a.csv"), file("b.csv")};
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        QFile::remove(tracePath());
        std::vector<bool> existed;
        for (const QString& name : strayFiles) existed.push_back(QFile::exists(name));
        const CtlResult r = run(state() + (c.bench.isEmpty() ? QString() : ',' + c.bench), c.args);
        EXPECT_EQ(r.status, 2) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(!c.helpLine || r.err.contains(QLatin1String(c.helpLine))) << what << ": " << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(tracePath())) << what << ": the port never opened";
        EXPECT_FALSE(QFile::exists(statePath())) << what;
        for (size_t i = 0; i < strayFiles.size(); ++i)
            EXPECT_EQ(QFile::exists(strayFiles[i]), existed[i]) << what << ": " << strayFiles[i].toStdString();
    }
    // A wait the bench options give already and --wait do not clash.
    const CtlResult waited = run(QStringLiteral("wait=yes"), {"--wait", "get", "4", "kp"});
    EXPECT_EQ(waited.status, 0) << waited.err.toStdString();
}

// A command that fails leaves its output files as they were, a file behind
// a link included, and makes no new one.
TEST_F(Hardening, AFailedCommandLeavesItsFilesAsTheyWere)
{
    const QByteArray before = "kept\n";
    for (const char* name : {"run.csv", "moves.csv", "record.csv", "sweep.csv", "target.csv"}) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    ASSERT_TRUE(QFile::link(file("target.csv"), file("link.csv")));
    const struct {
        QString bench;
        QStringList args;
        std::vector<const char*> files;
    } cases[] = {
        {QStringLiteral("unplug4=100ms"), {"step", "4", "--size", "1000", "--csv", file("run.csv")}, {"run.csv"}},
        {QStringLiteral("unplug4=100ms"), {"step", "4", "--size", "1000", "--csv", file("link.csv")}, {"target.csv"}},
        {QStringLiteral("unplug4=200ms:100ms"),
         {"profile", "4", "rect", "--cycles", "100", "--csv", file("moves.csv"), "--record", file("record.csv")},
         {"moves.csv", "record.csv"}},
        // Points measured, then the drive lost: the sweep fails after them.
        {QStringLiteral("unplug4=3000ms"),
         {"freqresp", "4", "--from", "5", "--to", "100", "--points-per-decade", "2", "--csv", file("sweep.csv")},
         {"sweep.csv"}},
        {QStringLiteral("unplug4=100ms"), {"step", "4", "--size", "1000", "--csv", file("new.csv")}, {}},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        const CtlResult r = run(c.bench, QStringList{"--json"} + c.args);
        EXPECT_EQ(r.status, 1) << what << "\n" << r.out.toStdString();
        EXPECT_FALSE(r.json().contains("csv") || r.json().contains("record")) << what << ": no file is named written";
        for (const char* name : c.files) {
            QFile f(file(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(f.readAll(), before) << what << ": " << name;
        }
        EXPECT_FALSE(QFile::exists(file("new.csv"))) << what;
        EXPECT_TRUE(QFileInfo(file("link.csv")).isSymLink());
        // The sweep measured points before it failed: they stay out of the file.
        EXPECT_TRUE(c.args.front() != QLatin1String("freqresp") || !r.json()["points"].toArray().isEmpty())
            << r.out.toStdString();
    }

    // And once it succeeds, the target behind the link gets the run whole.
    ASSERT_EQ(run({}, {"step", "4", "--size", "200", "--samples", "50", "--csv", file("link.csv")}).status, 0);
    EXPECT_TRUE(QFileInfo(file("link.csv")).isSymLink());
    QFile target(file("target.csv"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_GT(target.readAll().count('\n'), 50);
}

// A state file reached through a symbolic link (here a relative one): the
// link stays and its target holds the state.
TEST_F(Hardening, AStateBehindALinkIsKeptInItsTarget)
{
    ASSERT_EQ(run(state(), {"set", "4", "kp", "250"}).status, 0);
    const QString link = file("link.state");
    ASSERT_EQ(::symlink("drives.state", QFile::encodeName(link).constData()), 0);
    const CtlResult set = run(QStringLiteral("state=") + link, {"set", "4", "kp", "300"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(run(state(), {"get", "4", "kp"}).out.simplified().contains("Kp (34) 300")) << "the target is current";
    EXPECT_FALSE(QFile::exists(link + QStringLiteral(".lock"))) << "one lock, beside the target";
}

// An output that cannot be written is refused before the drive moves; a
// file that is no regular file is never replaced by one.
TEST_F(Hardening, OutputsAreCheckedFirstAndNeverReplaceWhatIsNoRegularFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const struct {
        QStringList args;
        const char* err;
    } refused[] = {
        {{"step", "4", "--size", "200", "--csv", file("no/such/dir/run.csv")}, "could not write"},
        {{"step", "4", "--size", "200", "--csv", file("folder")}, "it is a folder"},
        {{"profile", "4", "rect", "--cycles", "30", "--record", file("no/such/dir/r.csv")}, "could not write"},
        {{"profile", "4", "rect", "--cycles", "30", "--csv", file("folder")}, "it is a folder"},
        {{"params", "save", "4", file("no/such/dir/p.json")}, "could not write"},
    };
    for (const auto& c : refused) {
        QFile::remove(tracePath());
        const CtlResult r = run({}, c.args);
        EXPECT_EQ(r.status, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << r.err.toStdString();
        EXPECT_TRUE(readBenchTrace(tracePath().toStdString()).empty()) << "the port never opened";
    }

    // A symbolic link keeps pointing at its file, which gets the run.
    QFile target(file("target.csv"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(QByteArray(100000, '~')); // longer than the run: no tail may stay
    target.close();
    ASSERT_TRUE(QFile::link(file("target.csv"), file("link.csv")));
    ASSERT_EQ(run({}, {"step", "4", "--size", "200", "--samples", "50", "--csv", file("link.csv")}).status, 0);
    EXPECT_TRUE(QFileInfo(file("link.csv")).isSymLink());
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    const QByteArray written = target.readAll();
    EXPECT_FALSE(written.contains('~'));
    EXPECT_GT(written.count('\n'), 50);

    // The program's own stdout named as a file: the run, then the report,
    // both in the file the caller opened, which stays the same file.
    const QString out = file("out.txt");
    QFile(out).open(QIODevice::WriteOnly);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &before), 0);
    auto toStdout = start({}, {"step", "4", "--size", "200", "--samples", "20", "--csv", "/proc/self/fd/1"}, out);
    EXPECT_EQ(finish(*toStdout).status, 0);
    struct stat afterwards {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &afterwards), 0);
    EXPECT_EQ(afterwards.st_ino, before.st_ino);
    QFile outFile(out);
    ASSERT_TRUE(outFile.open(QIODevice::ReadOnly));
    const QByteArray both = outFile.readAll();
    EXPECT_GT(both.count('\n'), 20 + 9) << both.toStdString();
    EXPECT_TRUE(both.startsWith("# Zephan step response runs")) << both.toStdString();
    EXPECT_LT(both.indexOf("run,time_ms,error"), both.indexOf("Rise ms")) << "the run first, then the report";

    // A FIFO stays a FIFO and its reader gets the moves.
    const QString pipe = fifo("moves.fifo");
    QByteArray received;
    std::thread reader([&] {
        QFile in(pipe);
        if (in.open(QIODevice::ReadOnly)) received = in.readAll();
    });
    const CtlResult r = run({}, {"profile", "4", "rect", "--cycles", "30", "--no-record", "--csv", pipe});
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(received.count('\n'), 31) << "a header and one row per move";
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
}

// A device node is written through, never replaced: a copy of /dev/null and
// one of /dev/full made here (only root may make them).
TEST_F(Hardening, DevicesAreWrittenThrough)
{
    const QString null = file("null"), full = file("full");
    if (::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "making device nodes needs root";
    const CtlResult toNull = run({}, {"params", "save", "4", null});
    EXPECT_EQ(toNull.status, 0) << toNull.err.toStdString();
    const CtlResult toFull = run({}, {"params", "save", "4", full});
    EXPECT_EQ(toFull.status, 1);
    EXPECT_TRUE(toFull.err.contains("No space left on device")) << toFull.err.toStdString();
    for (const QString& node : {null, full}) {
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << node.toStdString();
    }
}

// stdout on a full disk: every command fails (a usage error keeps its
// status), and stderr says so, with what the command did to a drive.
TEST_F(Hardening, AReportLostOnItsWayToStdoutFailsTheCommand)
{
    const QString full = QStringLiteral("/dev/full");
    if (!QFile::exists(full)) GTEST_SKIP() << "no /dev/full";
    const QString lost = QStringLiteral("the report could not be written to stdout (No space left on device)");
    const struct {
        QStringList args;
        int status;
        QString err;
    } cases[] = {
        {{"scan"}, 1, "zephanctl: scan: " + lost + "\n"},
        {{"--json", "set", "4", "kp", "250"},
         1,
         "zephanctl: set: " + lost + "; axis 4: Kp (34) holds 250 (read back)\n"},
        {{"reset-errors", "4"}, 1, "zephanctl: reset-errors: " + lost + "; axis 4: faults and peaks cleared\n"},
        {{"--json", "set", "4", "kp", "-5"},
         2,
         "zephanctl: set: Kp (34) takes 0..32767, not -5; nothing was written\nUsage: zephanctl [options] set AXIS "
         "REGISTER VALUE\n"
         "zephanctl: set: " +
             lost + "\n"},
    };
    for (const auto& c : cases) {
        const CtlResult r = run(state(), c.args, Realtime::AsAllowed, full);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.toStdString(), c.err.toStdString());
    }
    EXPECT_TRUE(run(state(), {"get", "4", "kp"}).out.simplified().contains("Kp (34) 250")) << "written all the same";
    for (const char* option : {"--help", "--version"}) {
        const CtlResult r = runZephanctl({QLatin1String(option)}, Realtime::AsAllowed, full);
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_EQ(r.err.toStdString(),
                  "zephanctl: the output could not be written to stdout (No space left on device)\n");
    }
}

// A signal during the opening reads of a slow port: the write that would
// follow never comes, the status is 1 and the reason says so.
TEST_F(Hardening, AfterASignalNothingIsWritten)
{
    const QString saved = file("axis4.json");
    ASSERT_EQ(run(state(), {"params", "save", "4", saved}).status, 0);
    ASSERT_EQ(run(state(), {"set", "4", "kp", "250"}).status, 0);
    ASSERT_EQ(run(state(), {"set", "4", "ki", "3"}).status, 0);
    const QString slow = state() + QStringLiteral(",access=500000");
    const struct {
        QStringList args;
        int signal;
    } cases[] = {
        {{"set", "4", "kp", "300"}, SIGINT},
        {{"step", "4", "--size", "200"}, SIGTERM},
        {{"params", "load", "4", saved, "--yes"}, SIGINT},
        {{"save-eeprom", "4", "--yes"}, SIGTERM},
        {{"reset-errors", "4"}, SIGINT},
        {{"profile", "4", "rect", "--cycles", "30"}, SIGINT},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        QFile::remove(tracePath());
        const auto process = start(slow, c.args);
        ASSERT_TRUE(waitForRead(RegModel)) << what;
        ::kill(pid_t(process->processId()), c.signal);
        const CtlResult r = finish(*process);
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_TRUE(r.err.contains("stopped by a signal")) << what << ": " << r.err.toStdString();
        EXPECT_EQ(writes(), std::vector<Write>{}) << what;
    }
    EXPECT_TRUE(run(state(), {"get", "4", "kp"}).out.simplified().contains("Kp (34) 250")) << "the state is kept";
}

// A signal ends every run promptly, whatever it was waiting for: a sweep
// whose moves the signal drops (its buffer never fills again), a sweep in a
// 0.01 Hz point whose zero crossing lies 50 s on, a step's samples, a
// profile's feed. The sweep's loop (register 21, changed for a 2 ms loop)
// is put back and the bench's state, new on a factory bench, is written on
// the way out. The half second a stop takes is checked on the sweep's own
// clock (SweepRunnerTest); here the bound only tells an end from a hang.
TEST_F(Hardening, ASignalEndsEveryRunPromptlyAndPutsTheLoopBack)
{
    constexpr int EndsWithinMs = 5000;
    const QStringList sweep = {"freqresp", "4", "--loop-ms", "2"};
    const struct {
        const char* moment;
        QStringList args;
        char kind; // the frames that show the run under way
        int32_t reg;
        int count;
        bool changesLoop;
    } cases[] = {
        {"a sweep as it changes the loop", sweep + QStringList{"--from", "5", "--to", "100"}, 'W', RegMode, 1, true},
        {"a sweep mid-feed", sweep + QStringList{"--from", "5", "--to", "100"}, 'W', RegMove, 300, true},
        {"a sweep as a point's window starts", sweep + QStringList{"--from", "5", "--to", "100"}, 'W', RegPeakCurrent,
         1, true},
        {"a sweep in a 0.01 Hz point", sweep + QStringList{"--from", "0.01", "--to", "0.1"}, 'W', RegMove, 750, true},
        {"a step's samples", {"step", "4", "--size", "200", "--samples", "30000"}, 'R', RegFollowingError, 1000, false},
        {"a profile's feed", {"profile", "4", "rect", "--cycles", "3000", "--no-record"}, 'W', RegMove, 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        QFile::remove(tracePath());
        QFile::remove(statePath());
        const auto process = start(state(), c.args);
        ASSERT_TRUE(waitForFrames(c.kind, c.reg, c.count));
        ::kill(pid_t(process->processId()), SIGINT);
        const CtlResult r = finish(*process, EndsWithinMs);
        if (r.status == -1) {
            ADD_FAILURE() << "still running " << EndsWithinMs << " ms after the signal";
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains("stopped by a signal")) << r.err.toStdString();
        if (c.changesLoop) {
            EXPECT_TRUE(r.out.contains("was put back")) << r.out.toStdString();
        }
        ASSERT_TRUE(QFile::exists(statePath())) << "the bench's state was not written";
        const CtlResult mode = run(state(), {"get", "4", "mode"});
        EXPECT_TRUE(mode.out.simplified().endsWith(QString::number(factoryDefault(RegMode)))) << mode.out.toStdString();
    }
}

// Waits for input or for a reader end at a signal, before the port opens.
TEST_F(Hardening, ASignalEndsAWaitForAFile)
{
    const struct {
        QStringList args;
        const char* err;
    } cases[] = {
        {{"params", "load", "4", fifo("in.fifo"), "--yes"}, "stopped by a signal while waiting for"},
        {{"step", "4", "--size", "200", "--csv", fifo("out.fifo")}, "stopped by a signal while waiting for a reader"},
    };
    for (const auto& c : cases) {
        QFile::remove(tracePath());
        const auto process = start({}, c.args);
        ASSERT_TRUE(waitUntil([&] { return catches(*process, SIGINT); })) << c.args.join(' ').toStdString();
        ::kill(pid_t(process->processId()), SIGINT);
        const CtlResult r = finish(*process);
        EXPECT_EQ(r.status, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << r.err.toStdString();
        EXPECT_TRUE(readBenchTrace(tracePath().toStdString()).empty()) << "the port never opened";
    }
}

// One process at a time on a state: a second is refused at once with the
// holder named, or waits with --wait, and nothing is lost either way.
TEST_F(Hardening, TwoProcessesOnOneState)
{
    const QString longRun = QStringLiteral("300");
    auto profile = start(state(), {"profile", "4", "rect", "--cycles", longRun, "--no-record"});
    ASSERT_TRUE(waitForRead(RegModel));
    const CtlResult refused = runZephanctl({"--simulate=" + state(), "--json", "set", "4", "kp", "250"});
    EXPECT_EQ(refused.status, 1);
    const QString error = refused.json()["error"].toString();
    EXPECT_TRUE(error.contains(QStringLiteral("the bench state is in use by process %1").arg(profile->processId())))
        << error.toStdString();
    const CtlResult waited = runZephanctl({"--simulate=" + state(), "--wait", "set", "4", "kp", "250"});
    EXPECT_EQ(waited.status, 0) << waited.err.toStdString();
    EXPECT_EQ(finish(*profile).status, 0);
    EXPECT_TRUE(runZephanctl({"--simulate=" + state(), "get", "4", "kp"}).out.simplified().contains("Kp (34) 250"))
        << "the set that waited is not lost when the profile ends";

    // Six at once, each waiting its turn: every one done, the file whole.
    std::vector<std::unique_ptr<QProcess>> sets;
    for (int i = 0; i < 6; ++i)
        sets.push_back(start(state() + QStringLiteral(",wait=yes"), {"set", "4", "ki", QString::number(i + 1)}));
    for (auto& p : sets) EXPECT_EQ(finish(*p).status, 0);
    const CtlResult after = runZephanctl({"--simulate=" + state(), "get", "4", "ki"});
    EXPECT_EQ(after.status, 0) << after.err.toStdString();

    // A holder that never lets go: --wait waits until a signal ends it.
    const int holder = ::open(QFile::encodeName(statePath() + ".lock").constData(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    QFile::remove(tracePath());
    auto waiting = start(state() + QStringLiteral(",wait=yes"), {"set", "4", "kp", "1"});
    ASSERT_TRUE(waitUntil([&] { return catches(*waiting, SIGINT) && waitsForLock(*waiting); }));
    ::kill(pid_t(waiting->processId()), SIGINT);
    const CtlResult stopped = finish(*waiting);
    ::close(holder);
    EXPECT_EQ(stopped.status, 1);
    EXPECT_TRUE(stopped.err.contains("stopped while waiting")) << stopped.err.toStdString();
    EXPECT_EQ(writes(), std::vector<Write>{});

    // A state that could not be saved fails before anything is done.
    const CtlResult nowhere = run(QStringLiteral("state=") + file("no/such/dir/s"), {"set", "4", "kp", "5"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_TRUE(nowhere.err.contains("no/such/dir/s")) << nowhere.err.toStdString();

    // One that cannot be saved at the end (a folder took its name during
    // the run) fails the command: what it set is lost.
    auto setting = start(state() + QStringLiteral(",access=500000"), {"--json", "set", "4", "kp", "77"});
    ASSERT_TRUE(waitForRead(RegModel));
    ASSERT_TRUE(QFile::remove(statePath()));
    ASSERT_TRUE(QDir().mkpath(statePath() + QStringLiteral("/taken")));
    const CtlResult unsaved = finish(*setting);
    EXPECT_EQ(unsaved.status, 1);
    const QString why = unsaved.json()["error"].toString();
    EXPECT_TRUE(why.contains("cannot replace the state file " + statePath())) << why.toStdString();
}

} // namespace
} // namespace zephan::test
