// scan, status, get and set: what answers, what it shows, single registers.
#include "ctl/Arguments.h"
#include "ctl/CommandError.h"
#include "ctl/Commands.h"
#include "ctl/DriveOnAxis.h"
#include "ctl/Interruption.h"
#include "drive/BoardWiring.h"
#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"
#include "options/ProgramOptions.h"

#include <QJsonArray>

#include <vector>

namespace zephan::ctl {

namespace {

// A view need not end in a null character, so its length is passed along; the trim drops blanks
// around the text.
QString fromView(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())).trimmed(); }

// Shared by runGet and runSet, so a register has the same shape in the JSON of both; runSet adds
// the value before.
QJsonObject registerJson(int32_t reg, int32_t value)
{
    return {{"register", fromView(registerName(reg))}, {"number", reg}, {"value", value}};
}

} // namespace

// Visits each axis from 1 to AxisCount and reports it before judging the whole, because a
// CommandError thrown inside the loop would cost the report the remaining axes.
void runScan(CommandRun& run)
{
    QJsonArray axes;
    bool anyDrive = false, anyGarbled = false;
    for (int32_t axis = 1; axis <= AxisCount; ++axis) {
        const AxisFinding f = findDrive(run.link(), axis);
        anyDrive = anyDrive || f.kind == ModelClass::KnownModel;
        anyGarbled = anyGarbled || f.kind == ModelClass::Unrecognised;
        QJsonObject entry{{"axis", axis}};
        switch (f.kind) {
        case ModelClass::KnownModel:
            entry.insert("found", "drive");
            entry.insert("model", f.model);
            entry.insert("revision", f.revision);
            break;
        case ModelClass::Unrecognised:
            entry.insert("found", "comms error");
            entry.insert("model", f.model);
            break;
        case ModelClass::NoDrive:
            entry.insert("found", "none");
            break;
        }
        QString text = findingText(f);
        // The plant is looked up just for a recognised drive; an empty name leaves out both the
        // key and the addition to the row.
        if (const std::string plant = f.kind == ModelClass::KnownModel ? benchPlantOfAxis(axis) : std::string();
            !plant.empty()) {
            entry.insert("plant", QString::fromStdString(plant));
            text += QStringLiteral(", bench plant: %1").arg(QString::fromStdString(plant));
        }
        axes.append(entry);
        run.report.row(QStringLiteral("axis %1").arg(axis), text);
    }
    run.report.json.insert("axes", axes);
    // Garbled comes first: one good drive and one garbled still fail the scan, and a lone garbled
    // one is reported as a comms error instead of as no drive. Both checks follow the insertion of
    // the axes, so a failed scan still shows them.
    if (anyGarbled) throw CommandError(ExitFailure, "a drive answered garbled: comms error");
    if (!anyDrive) throw CommandError(ExitFailure, "no drive found on any axis");
}

// Takes everything from the drive first, confirms that the same drive still answers, and only then
// fills the report. A failure up to that point therefore leaves no half-read status behind. Keep
// new reads above confirmDrive and new rows below it.
void runStatus(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    SpiLink& link = run.link();
    const AxisFinding f = requireDrive(link, axis);
    // The dereference relies on requireDrive letting through only models that findDriveModel
    // knows.
    const DriveModelInfo& model = *findDriveModel(f.model);
    const int32_t faults = link.read(axis, RegFaults) & FaultFlagsMask;
    const int32_t mode = link.read(axis, RegMode);

    // Each reading in counts, and the current and voltage also scaled (null
    // for a model without a known scale).
    struct Reading {
        const char* label;
        const char* key;
        int32_t reg;
        const char* unit;
        double scale;
        int32_t counts;
    };
    // A scale of exactly 1.0 marks a reading that stays in counts; the others take theirs from the
    // model. The final 0 is a placeholder until the loop below fills it.
    Reading readings[] = {
        {"position", "position", RegPosition, "counts", 1.0, 0},
        {"followingError", "following_error", RegFollowingError, "counts", 1.0, 0},
        {"peakErrorCW", "peak_error_cw", RegPeakErrorCW, "counts", 1.0, 0},
        {"peakErrorCCW", "peak_error_ccw", RegPeakErrorCCW, "counts", 1.0, 0},
        {"current", "current", RegCurrent, "A", model.ampsPerCount, 0},
        {"peakCurrent", "peak_current", RegPeakCurrent, "A", model.ampsPerCount, 0},
        {"voltage", "voltage", RegVoltage, "V", model.voltsPerCount, 0},
        {"peakVoltage", "peak_voltage", RegPeakVoltage, "V", model.voltsPerCount, 0},
    };
    // One transfer after another, so the readings belong to slightly different moments and need
    // not agree exactly on a moving drive.
    for (Reading& reading : readings) reading.counts = link.read(axis, reading.reg);
    // Readings of a drive lost or garbled on the way are not shown at all.
    confirmDrive(link, axis, f, "no readings are shown");

    Report& r = run.report;
    r.json.insert("axis", axis);
    r.json.insert("model", f.model);
    r.json.insert("revision", f.revision);
    r.row(QStringLiteral("drive"), findingText(f));
    for (const Reading& reading : readings) {
        const int32_t counts = reading.counts;
        const QString key = QLatin1String(reading.key);
        QString text = QStringLiteral("%1 counts").arg(counts);
        r.json.insert(key + QStringLiteral("_counts"), counts);
        // With 0.01 A per count, 250 counts give the row "2.50 A (250 counts)" and the keys
        // current_counts 250 and current_a 2.5.
        if (reading.scale != 1.0) {
            // Models without a known scale show counts only.
            if (reading.scale > 0.0)
                text = QStringLiteral("%1 %2 (%3 counts)")
                           .arg(counts * reading.scale, 0, 'f', 2)
                           .arg(reading.unit)
                           .arg(counts);
            // The key is inserted even without a known scale, as null, so scripts find the same
            // keys for every model.
            r.json.insert(key + '_' + QString::fromLatin1(reading.unit).toLower(),
                          reading.scale > 0.0 ? QJsonValue(counts * reading.scale) : QJsonValue());
        }
        r.row(QString::fromLatin1(reading.label), text);
    }

    QJsonArray faultTexts;
    // The flags are active low: a bit at 0 means its fault is present. With only bits 0 and 2
    // clear, texts 0 and 2 are listed. FaultFlagsMask must cover each bit that has a text, since a
    // bit masked away reads as 0 and would be listed as a fault. Commas are taken out of the texts
    // because the row joins them with commas.
    for (int bit = 0; bit < int(FaultConditionTexts.size()); ++bit)
        if (!(faults & (1 << bit))) faultTexts.append(fromView(FaultConditionTexts[size_t(bit)]).remove(','));
    // The masked word as read, so scripts using it must also take a 0 bit for a fault.
    r.json.insert("fault_flags", faults);
    r.json.insert("faults", faultTexts);
    QStringList faultWords;
    for (const auto& t : faultTexts) faultWords << t.toString();
    r.row(QStringLiteral("faults"),
          faultWords.isEmpty() ? QStringLiteral("none") : faultWords.join(QStringLiteral(", ")));

    const int32_t ticks = LoopPeriodTicks(loopCode(mode));
    const int32_t points = InterpolPoints(interpolCode(mode));
    const double effectiveMs = EffectiveLoopMs(ticks, points);
    // One point gives the loop time without interpolation; effective_loop_ms below includes the
    // points.
    r.json.insert("loop_time_ms", EffectiveLoopMs(ticks, 1));
    r.json.insert("interpolation_points", points);
    r.json.insert("effective_loop_ms", effectiveMs);
    r.row(QStringLiteral("loop"),
          QStringLiteral("%1, %2: effective loop %3 ms")
              .arg(fromView(LoopTimeTexts[size_t(loopCode(mode))]), fromView(InterpolTexts[size_t(interpolCode(mode))]))
              .arg(effectiveMs));
}

// The arguments after the axis are all parsed before the link is first used, so a bad one ends the
// command before anything is read. A register named twice is read and shown twice.
void runGet(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    std::vector<int32_t> regs;
    for (qsizetype i = 1; i < run.args.size(); ++i) regs.push_back(registerArgument(run.args[i]));
    SpiLink& link = run.link();
    const AxisFinding found = requireDrive(link, axis);
    std::vector<int32_t> read;
    // The values wait here until the drive is confirmed; none reaches the report before that.
    for (const int32_t reg : regs) read.push_back(link.read(axis, reg));
    confirmDrive(link, axis, found, "no values are shown");
    QJsonArray values;
    for (size_t i = 0; i < regs.size(); ++i) {
        values.append(registerJson(regs[i], read[i]));
        run.report.row(registerLabel(regs[i]), QString::number(read[i]));
    }
    run.report.json.insert("axis", axis);
    run.report.json.insert("registers", values);
}

// The order matters: arguments, drive, old value, confirmation, write, read-back. Nothing is
// written unless all the steps before it succeed.
void runSet(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    const int32_t reg = registerArgument(run.args[1]);
    const int32_t value = registerValueArgument(reg, run.args[2]);
    SpiLink& link = run.link();
    const AxisFinding found = requireDrive(link, axis);
    const int32_t before = link.read(axis, reg);
    // Covers the old value just read as well as the write to come.
    confirmDrive(link, axis, found, "nothing was written");
    // The last point where Ctrl+C ends the command with the register untouched.
    stopIfInterrupted();
    link.write(axis, reg, value);
    const int32_t after = link.read(axis, reg);
    // A read-back that disagrees: a lost or garbled drive says so, not a value.
    if (after != value) confirmDrive(link, axis, found, "the value it holds is unknown");
    // The report carries the value read back, not the one asked for.
    QJsonObject entry = registerJson(reg, after);
    entry.insert("was", before);
    run.report.json.insert("axis", axis);
    run.report.json.insert("registers", QJsonArray{entry});
    run.report.row(registerLabel(reg), QStringLiteral("%1 (was %2)").arg(after).arg(before));
    run.report.done = QStringLiteral("axis %1: %2 holds %3 (read back)").arg(axis).arg(registerLabel(reg)).arg(after);
    // Thrown last, so the report already tells what the drive holds. Writing 115 over 100 and
    // reading back 112 gives the row "112 (was 100)" and then this failure.
    if (after != value)
        throw CommandError(ExitFailure, "the drive holds " + std::to_string(after) + " after " + std::to_string(value) +
                                            " was written");
}

} // namespace zephan::ctl
