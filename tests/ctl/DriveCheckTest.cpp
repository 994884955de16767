// zephanctl's commands on a drive that is gone or garbled from the start or
// after the first check: a failure says so (status 1, no values shown) and
// no write reaches the axis once the bench has unplugged its drive.
#include "CtlBench.h"
#include "drive/DriveRegisterMap.h"

#include <QJsonObject>

namespace zephan::test {
namespace {

using DriveCheck = Zephanctl;

// A command's frames on axis 4: the model and revision read first (the first
// check), so "2f" takes the drive away right after it.
struct Fault {
    const char* bench;
    const char* err;
};

const Fault GoneFromTheStart{"unplug4=0f", "no drive on axis 4: nothing was done"};
const Fault GoneAfterTheCheck{"unplug4=2f", "no drive on axis 4: it stopped answering"};
const Fault GoneReadingZero{"unplug4=2f,miso=low", "no drive on axis 4: it stopped answering"};
const Fault GarbledAfterTheCheck{"garble4=2f:1000f", "garbled answer on axis 4 (model code 12602, not 6301)"};

// The writes on axis 4 after its drive was unplugged (none when it never was).
size_t writesAfterUnplug(const std::vector<TraceEntry>& trace)
{
    const size_t gone = findInTrace(trace, [](const TraceEntry& e) { return e.kind == 'F' && e.what == "unplugged"; });
    size_t writes = 0;
    for (size_t i = gone; i < trace.size(); ++i) writes += trace[i].axis == 4 && trace[i].kind == 'W';
    return writes;
}

TEST_F(DriveCheck, ACommandOnALostOrGarbledDriveFailsAndWritesNothing)
{
    const QStringList commands[] = {{"status", "4"}, {"get", "4", "kp", "position"}, {"set", "4", "kp", "250"},
                                    {"reset", "4"},  {"reset-errors", "4"},          {"save-eeprom", "4", "--yes"}};
    for (const Fault& fault : {GoneFromTheStart, GoneAfterTheCheck, GoneReadingZero, GarbledAfterTheCheck}) {
        for (const QStringList& args : commands) {
            const std::string what = std::string(fault.bench) + " " + args.join(' ').toStdString();
            QFile::remove(tracePath());
            const CtlResult r = run(QLatin1String(fault.bench), args);
            EXPECT_EQ(r.status, 1) << what;
            EXPECT_TRUE(r.err.contains(QLatin1String(fault.err))) << what << ": " << r.err.toStdString();
            // No reading of -1, 0 or shifted bits shows as a value.
            EXPECT_TRUE(r.out.isEmpty()) << what << ":\n" << r.out.toStdString();
            EXPECT_EQ(writes(), std::vector<Write>{}) << what;
        }
    }
}

// The check right before a write catches a drive that goes between the
// first check and the write; one that goes after the order went out makes
// the command fail rather than report it done. An order under way is not
// cut short (that would leave the error reset bit set on a drive that only
// garbled for a moment): its writes go on, and the check after it tells.
TEST_F(DriveCheck, ADriveLostAroundTheWriteIsAFailureNotAValue)
{
    const struct {
        const char* bench;
        QStringList args;
        const char* err;
        std::vector<Write> writes;
        size_t afterGone; // of them, written after the drive was unplugged
    } cases[] = {
        // model, revision, value before; gone before the check ahead of the write
        {"unplug4=3f",
         {"set", "4", "kp", "250"},
         "no drive on axis 4: it stopped answering; nothing was written",
         {},
         0},
        // ... the check, the write; gone at the read-back
        {"unplug4=5f",
         {"set", "4", "kp", "250"},
         "no drive on axis 4: it stopped answering; the value it holds is unknown",
         {{RegKp, 250}},
         0},
        {"garble4=5f:100f", {"set", "4", "kp", "250"}, "garbled answer on axis 4", {{RegKp, 250}}, 0},
        // model, revision, command, status, the check, two of the nine writes
        {"unplug4=7f",
         {"reset-errors", "4"},
         "no drive on axis 4: it stopped answering; the order may not have been carried out",
         ErrorResetWrites,
         7},
        // model, revision, the check, the save
        {"unplug4=4f",
         {"save-eeprom", "4", "--yes"},
         "the order may not have been carried out",
         {{RegEepromSave, SaveGuardWord}},
         0},
        {"garble4=4f:100f",
         {"save-eeprom", "4", "--yes"},
         "garbled answer on axis 4",
         {{RegEepromSave, SaveGuardWord}},
         0},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.bench) + " " + c.args.join(' ').toStdString();
        QFile::remove(tracePath());
        const CtlResult r = run(QLatin1String(c.bench), c.args);
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << what << ":\n" << r.out.toStdString();
        EXPECT_EQ(writes(), c.writes) << what;
        EXPECT_EQ(writesAfterUnplug(readBenchTrace(tracePath().toStdString())), c.afterGone) << what;
    }
}

// In JSON the failure is the error of the existing layout: no readings beside it.
TEST_F(DriveCheck, JsonCarriesTheFailureAndNoReadings)
{
    for (const Fault& fault : {GoneAfterTheCheck, GarbledAfterTheCheck}) {
        for (const QStringList& args :
             {QStringList{"--json", "status", "4"}, QStringList{"--json", "get", "4", "kp"}}) {
            const CtlResult r = run(QLatin1String(fault.bench), args);
            const std::string what = std::string(fault.bench) + " " + args.join(' ').toStdString();
            EXPECT_EQ(r.status, 1) << what;
            const QJsonObject o = r.json();
            EXPECT_FALSE(o["ok"].toBool()) << what;
            EXPECT_TRUE(o["error"].toString().contains(QLatin1String(fault.err))) << what;
            for (const char* key : {"current_a", "voltage_v", "position_counts", "registers"})
                EXPECT_FALSE(o.contains(QLatin1String(key))) << what << ": " << key;
        }
    }
}

} // namespace
} // namespace zephan::test
