// freqresp: one frequency sweep of the closed position loop as the session
// runs it (Ctrl+C stops it), its points and figures and, if asked, its CSV.
// suggest: the same sweep, then the gains the search proposes from it; with
// --apply they are written through the session's write path and read back,
// and the gains before are printed for an undo.
#include "ctl/Arguments.h"
#include "ctl/CommandError.h"
#include "ctl/CommandOptions.h"
#include "ctl/CommandSession.h"
#include "ctl/Commands.h"
#include "ctl/DriveOnAxis.h"
#include "ctl/Interruption.h"
#include "ctl/OutputFile.h"
#include "ctl/RunWarningsReport.h"
#include "ctl/SuggestedGains.h"
#include "freqresp/LimitPresets.h"
#include "freqresp/LoopFigures.h"
#include "freqresp/SweepCsv.h"
#include "freqrun/FrequencyResponseRun.h"
#include "freqrun/GainProposal.h"
#include "freqrun/SweepTexts.h"
#include "link/SpiLink.h"

#include <QJsonArray>
#include <QJsonValue>

#include <optional>

namespace zephan::ctl {

namespace {

using freqresp::DriveGains;
using freqresp::LoopFigures;

// The sweep's options and the limits they set each other, checked before
// the port opens; a top frequency the drive's own loop cannot carry is
// refused by the run before anything is written.
FrequencyResponseRun::Settings sweepSettings(const CommandRun& run)
{
    // The first four options are dereferenced unchecked, so each must yield a number even when it
    // is not given. The loop time alone stays optional, and empty leaves its choice to the run.
    FrequencyResponseRun::Settings s;
    s.sweep.fromHz = *numberOption(run.options, SweepFrom);
    s.sweep.toHz = *numberOption(run.options, SweepTo);
    s.sweep.pointsPerDecade = int(*numberOption(run.options, SweepPointsPerDecade));
    s.sweep.travelLimitSteps = *numberOption(run.options, SweepTravel);
    s.loopMs = numberOption(run.options, SweepLoopMs);
    // Written as a negated "greater than", so equal ends are refused as well: --from 10 --to 10 is
    // a usage error.
    if (!(s.sweep.toHz > s.sweep.fromHz)) throw CommandError(ExitUsage, "--to must lie above --from; nothing was run");
    // Without --loop-ms the sweep runs at 2 ms at the shortest.
    if (const std::string why =
            freqresp::sweepSettingsProblem(s.sweep, s.loopMs.value_or(freqresp::ShortestSweepLoopMs));
        !why.empty())
        throw CommandError(ExitUsage, why + "; nothing was run");
    return s;
}

// The sweep on `axis`; Ctrl+C stops it with its stop steps (as far as a
// signal lets them write).
FrequencyResponse measure(CommandRun& run, int32_t axis, const FrequencyResponseRun::Settings& settings)
{
    // This check goes through the command's own lease and opens the port if it is still closed. It
    // must come before forRun(), which gives that lease back.
    requireDrive(run.link(), axis);
    // A Ctrl+C that came during the drive check is seen here, before the run starts.
    stopIfInterrupted();
    // The link is free between this release and start(), so another holder may take it meanwhile.
    // start() then returns false and the command fails without a sweep.
    Session& session = run.session.forRun(axis);
    FrequencyResponseRun sweep(session);
    if (!sweep.start(settings)) throw CommandError(ExitFailure, "the link is busy: no sweep was run");
    // stop() does not end the loop: it goes on until the run reports its end, so that the stop
    // steps get their time. After a Ctrl+C each further pass calls stop() again, which must
    // therefore bear repeats.
    while (!sweep.waitFor(20))
        if (interrupted()) sweep.stop();
    // A stopped or failed sweep comes back as a response too, not as an exception. Callers report
    // it first and then call failUnlessCompleted().
    return sweep.response();
}

// A missing value becomes a JSON null, so the key stays in the object and a figure that was not
// found cannot be mistaken for 0.
QJsonValue optionalJson(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

// The loop's read-outs as rows and as the JSON object `key`.
void reportFigures(CommandRun& run, const LoopFigures& f, const QString& prefix, const char* key)
{
    run.report.row(prefix + QStringLiteral("bandwidth"), figureText(f.bandwidthHz, "Hz"));
    run.report.row(prefix + QStringLiteral("crossover"), figureText(f.crossoverHz, "Hz"));
    run.report.row(prefix + QStringLiteral("phase margin"), figureText(f.phaseMarginDeg, "deg"));
    run.report.row(prefix + QStringLiteral("gain margin"), gainMarginText(f));
    run.report.row(prefix + QStringLiteral("peak |S|"), peakSensitivityText(f.peakSensitivity));
    // The keys are the same for every sweep, with null where a figure is missing. A gain margin
    // known only as a bound has keys of its own, so a reader does not take "at least" for a
    // measured margin.
    run.report.json.insert(
        QLatin1String(key),
        QJsonObject{
            {"bandwidth_hz", optionalJson(f.bandwidthHz)},
            {"crossover_hz", optionalJson(f.crossoverHz)},
            {"phase_margin_deg", optionalJson(f.phaseMarginDeg)},
            {"gain_margin_db", optionalJson(f.gainMarginDb)},
            {"gain_margin_at_least_db", f.gainMarginBound ? QJsonValue(f.gainMarginBound->atLeastDb) : QJsonValue()},
            {"phase_crossover_above_hz", f.gainMarginBound ? QJsonValue(f.gainMarginBound->aboveHz) : QJsonValue()},
            {"peak_s_db", f.peakSensitivity ? QJsonValue(f.peakSensitivity->db) : QJsonValue()},
            {"peak_s_hz", f.peakSensitivity ? QJsonValue(f.peakSensitivity->hz) : QJsonValue()}});
}

// The sweep's points, figures and timing; a sweep that did not complete
// fails the command after its rows.
LoopFigures reportSweep(CommandRun& run, int32_t axis, const FrequencyResponse& r)
{
    run.report.json.insert("axis", axis);
    run.report.row(QStringLiteral("gains"), gainsText(r.gains));
    run.report.json.insert("gains", gainsJson(r.gains));
    // The timing is in seconds and the report in milliseconds: 0.002 s becomes 2.
    const double loopMs = r.timing.effectiveLoopS() * 1e3;
    // An empty note stands for the drive's own loop time. The JSON then has no "loop_note" key at
    // all, unlike the figures, which turn null.
    run.report.row(QStringLiteral("loop"), r.loopNote.empty() ? QStringLiteral("%1 ms, the drive's own").arg(loopMs)
                                                              : QString::fromStdString(r.loopNote));
    run.report.json.insert("loop_ms", loopMs);
    run.report.json.insert("interpolation_points", r.timing.interpolPoints);
    if (!r.loopNote.empty()) run.report.json.insert("loop_note", QString::fromStdString(r.loopNote));
    QJsonArray points;
    for (const freqresp::SweepPoint& p : r.sweep.points) {
        // T and the open loop L are not estimated separately but follow from the sensitivity S: T
        // = 1 - S and L = T / S. For S = 0.5, T is 0.5 as well, about -6 dB, and L is 1, or 0 dB.
        const freqresp::LoopPoint loop{p.plan.hz, p.estimate.sensitivity};
        const double sDb = freqresp::decibels(std::abs(loop.sensitivity));
        const double tDb = freqresp::decibels(std::abs(loop.complementary()));
        // Turns the relative error into the upper half of the error bar: 0.1 gives 20 log10(1.1),
        // about 0.83 dB. The lower side would be slightly longer, about 0.92 dB, but the row shows
        // one figure for both.
        const double barDb = freqresp::decibels(1.0 + p.estimate.relativeError);
        // Each arg() fills the lowest marker still left, so the calls must stay in the order of
        // the numbers in the text.
        run.report.row(QStringLiteral("%1 Hz").arg(p.plan.hz, 0, 'f', 2),
                       QStringLiteral("S %1 dB %2 deg, T %3 dB %4 deg, +-%5 dB, coherence %6, %7 steps%8")
                           .arg(sDb, 0, 'f', 2)
                           .arg(freqresp::degrees(loop.sensitivity), 0, 'f', 1)
                           .arg(tDb, 0, 'f', 2)
                           .arg(freqresp::degrees(loop.complementary()), 0, 'f', 1)
                           .arg(barDb, 0, 'f', 2)
                           .arg(p.estimate.coherence, 0, 'f', 3)
                           .arg(p.amplitudeSteps, 0, 'f', 0)
                           .arg(pointMarks(p)));
        // The JSON takes the values unrounded and adds what the row has no place for, such as the
        // open loop and the number of attempts.
        QJsonObject point{{"hz", p.plan.hz},
                          {"s_db", sDb},
                          {"s_deg", freqresp::degrees(loop.sensitivity)},
                          {"t_db", tDb},
                          {"t_deg", freqresp::degrees(loop.complementary())},
                          {"l_db", freqresp::decibels(std::abs(loop.openLoop()))},
                          {"l_deg", freqresp::degrees(loop.openLoop())},
                          {"relative_error", p.estimate.relativeError},
                          {"coherence", p.estimate.coherence},
                          {"amplitude_steps", p.amplitudeSteps},
                          {"at_travel_limit", p.atTravelLimit},
                          {"around_peak", p.aroundPeak},
                          {"attempts", p.attempts},
                          {"peak_current_counts", p.peakCurrentCounts},
                          {"current_held", p.currentHeld},
                          {"over_current", p.overCurrent}};
        // Only a point with a warning gets this key, so readers must allow for its absence.
        if (!p.warning.empty()) point.insert("warning", QString::fromStdString(p.warning));
        points.append(point);
    }
    run.report.json.insert("points", points);
    reportRunWarnings(run, r.sweep.warnings);
    run.report.row(QStringLiteral("streaming"), QStringLiteral("%1 points in %2 s, %3 take slips")
                                                    .arg(r.sweep.points.size())
                                                    .arg(r.sweep.streamingMs / 1000.0, 0, 'f', 1)
                                                    .arg(r.sweep.takeSlips));
    // Unrounded here, while the row keeps one decimal: 12345 ms reads 12.3 s there and 12.345 in
    // the JSON.
    run.report.json.insert("streaming_s", r.sweep.streamingMs / 1000.0);
    run.report.json.insert("take_slips", r.sweep.takeSlips);
    // Worked out however the sweep ended, so the figures of a stopped sweep rest on the points it
    // got and say nothing about the frequencies it did not reach.
    const LoopFigures figures = freqresp::loopFigures(r.sweep.loopPoints());
    reportFigures(run, figures, QString(), "figures");
    return figures;
}

void failUnlessCompleted(const FrequencyResponse& r)
{
    // Called after reportSweep(), so the points of a broken sweep are still in the report, and
    // before the CSV or the gain search, so neither is built on part of a sweep.
    if (!r.completed()) throw CommandError(ExitFailure, "the sweep did not complete: " + r.whyNotCompleted());
}

QJsonObject suggestionJson(const DriveGains& g, const freqresp::GainAssessment& a)
{
    // Starts from the same object as "gains" and "before", so the gains have the same keys in all
    // three and can be compared directly.
    QJsonObject o = gainsJson(g);
    // The plain keys hold the figures taken from the fitted model; those with "measured_" in front
    // hold the ones taken from the measurement. The two can differ, so they must not share a key.
    o.insert("crossover_hz", optionalJson(a.model.crossoverHz));
    o.insert("phase_margin_deg", optionalJson(a.model.phaseMarginDeg));
    o.insert("gain_margin_db", optionalJson(a.model.gainMarginDb));
    o.insert("peak_s_db", a.model.peakSensitivity ? QJsonValue(a.model.peakSensitivity->db) : QJsonValue());
    o.insert("measured_phase_margin_deg", optionalJson(a.measured.phaseMarginDeg));
    o.insert("measured_peak_s_db",
             a.measured.peakSensitivity ? QJsonValue(a.measured.peakSensitivity->db) : QJsonValue());
    o.insert("measured_gain_margin_db", optionalJson(a.measured.gainMarginDb));
    o.insert("room_phase_margin_deg", a.safe.phaseRoomDeg);
    o.insert("room_gain_margin_db", a.safe.gainRoomDb);
    o.insert("room_peak_s_db", a.safe.peakRoomDb);
    o.insert("overshoot_pct", a.overshootPercent);
    return o;
}

QString suggestionText(const DriveGains& g, const freqresp::GainAssessment& a)
{
    // The row shows the model's figures only; the measured ones and the room left to the limits
    // are in the JSON. The arg() with four texts fills %1 to %4 in one pass and leaves %5 to the
    // overshoot, while the bare percent sign at the end stays, as no digit follows it.
    return gainsText(g) + QStringLiteral(": crossover %1, phase margin %2, gain margin %3, peak |S| %4, overshoot %5 %")
                              .arg(figureText(a.model.crossoverHz, "Hz"), figureText(a.model.phaseMarginDeg, "deg"),
                                   gainMarginText(a.model),
                                   a.model.peakSensitivity
                                       ? QStringLiteral("%1 dB").arg(a.model.peakSensitivity->db, 0, 'f', 1)
                                       : QStringLiteral("none"))
                              .arg(a.overshootPercent, 0, 'f', 1);
}

// The preset's limits (medium without one), the phase margin as given.
freqresp::SuggestionLimits suggestionLimits(const CommandRun& run)
{
    freqresp::LimitPreset preset = freqresp::LimitPreset::Medium;
    if (run.options.isSet(QStringLiteral("preset"))) {
        const auto named = freqresp::presetNamed(run.options.value(QStringLiteral("preset")).toStdString());
        if (!named) throw CommandError(ExitUsage, "--preset is stiff, medium, soft or custom; nothing was run");
        preset = *named;
    }
    freqresp::SuggestionLimits limits = freqresp::presetLimits(preset);
    // Applied after the preset, so it replaces that one limit and keeps the others: --preset soft
    // --phase-margin 50 asks for 50 deg with soft's 15 dB and 3.5 dB.
    if (const auto pm = numberOption(run.options, SuggestPhaseMargin)) limits.minPhaseMarginDeg = *pm;
    return limits;
}

QString presetText(const freqresp::SuggestionLimits& limits)
{
    // The name is found from the limits and not from the option given, so soft with its phase
    // margin changed to 50 no longer reads "soft". Changing it to the 60 it already has keeps the
    // name.
    for (freqresp::LimitPreset p : freqresp::LimitPresets)
        if (p != freqresp::LimitPreset::Custom && freqresp::presetLimits(p) == limits)
            return QLatin1String(freqresp::presetName(p));
    // Limits that equal no named preset end here.
    return QLatin1String(freqresp::presetName(freqresp::LimitPreset::Custom));
}

// The limits, what casts doubt on the suggestion, and whether anything does:
// the same in the rows and in the JSON.
void reportWarnings(CommandRun& run, const GainProposal& p)
{
    const freqresp::SuggestionLimits& l = p.limits;
    run.report.row(QStringLiteral("limits"), QStringLiteral("%1: phase margin >= %2 deg, gain margin >= %3 dB, "
                                                            "peak |S| <= %4 dB, with room for the plant's uncertainty")
                                                 .arg(presetText(l))
                                                 .arg(l.minPhaseMarginDeg, 0, 'f', 0)
                                                 .arg(l.minGainMarginDb, 0, 'f', 0)
                                                 .arg(l.maxPeakSensitivityDb, 0, 'f', 1));
    // The same name as in the row. The limits below it are unrounded, while the row shows whole
    // degrees: 47.6 reads 48 there.
    run.report.json.insert("preset", presetText(l));
    run.report.json.insert("limits", QJsonObject{{"phase_margin_deg", l.minPhaseMarginDeg},
                                                 {"gain_margin_db", l.minGainMarginDb},
                                                 {"peak_s_db", l.maxPeakSensitivityDb}});
    // Inserted even when it stays empty, so a reader finds an array in either case.
    QJsonArray warnings;
    for (const ProposalWarning& w : p.warnings) {
        run.report.row(QStringLiteral("warning"), QString::fromStdString(w.text));
        warnings.append(
            QJsonObject{{"kind", QString::fromStdString(w.kind)}, {"text", QString::fromStdString(w.text)}});
    }
    run.report.json.insert("warnings", warnings);
    // This only informs the reader. What holds back a write is the proposal's "untrusted" text,
    // which runSuggest() tests before it applies anything.
    run.report.json.insert("trusted", p.trusted());
}

} // namespace

void runFreqResp(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    const FrequencyResponseRun::Settings settings = sweepSettings(run);
    // Refused before the drive moves when it cannot be written.
    OutputFile* csv = run.outputFile("csv");
    // The port opens in here at the earliest, after the axis, the settings and the CSV file have
    // been dealt with, so a mistake in those costs no drive movement.
    const FrequencyResponse r = measure(run, axis, settings);
    reportSweep(run, axis, r);
    failUnlessCompleted(r);
    // Reached only by a complete sweep, since failUnlessCompleted() throws for any other. The
    // pointer is null without --csv.
    if (csv) csv->keep(freqresp::sweepCsv(r.sweep), QStringLiteral("csv"));
}

void runSuggest(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    const FrequencyResponseRun::Settings settings = sweepSettings(run);
    // Worked out before measure(), so a mistyped preset fails at once and not after a whole sweep.
    const freqresp::SuggestionLimits limits = suggestionLimits(run);
    const bool apply = run.options.isSet(QStringLiteral("apply"));
    const bool withIntegral = run.options.isSet(QStringLiteral("with-integral"));
    // Refused rather than ignored: without --apply nothing would be written, and the option would
    // seem to have had an effect.
    if (withIntegral && !apply) throw CommandError(ExitUsage, "--with-integral goes with --apply; nothing was run");

    const FrequencyResponse r = measure(run, axis, settings);
    reportSweep(run, axis, r);
    failUnlessCompleted(r);
    // A sweep can be complete and still be no basis for gains. That is settled before
    // proposeGains() is called, with the points and figures already in the report.
    if (const std::string why = r.whyNoSuggestion(); !why.empty())
        throw CommandError(ExitFailure, why + "; no gains were suggested and nothing was written");

    const GainProposal proposal = proposeGains(r, limits);
    // Refers into the proposal, as "best" does below, so the proposal must outlive both.
    const freqresp::PlantFit& fit = proposal.fit;
    // The fit error is shown as a percentage, 0.034 as 3.4 %, while the JSON keeps 0.034.
    run.report.row(QStringLiteral("plant"), QStringLiteral("K %1 counts/V/s^2, pole %2 /s, delay %3 loops, fit %4 %")
                                                .arg(fit.model.gain, 0, 'g', 4)
                                                .arg(fit.model.pole, 0, 'f', 1)
                                                .arg(fit.model.delayLoops)
                                                .arg(100.0 * fit.rmsLogError, 0, 'f', 1));
    run.report.json.insert("plant", QJsonObject{{"gain", fit.model.gain},
                                                {"pole", fit.model.pole},
                                                {"delay_loops", fit.model.delayLoops},
                                                {"rms_log_error", fit.rmsLogError}});
    // Comes before the test for a result, so a refused proposal still shows its limits and
    // warnings, which help to explain the refusal.
    reportWarnings(run, proposal);
    if (!proposal.best)
        throw CommandError(ExitFailure, proposal.refusal + "; the drive keeps " + gainsText(r.gains).toStdString() +
                                            ", nothing was written");
    const freqresp::GainSuggestion& best = *proposal.best;
    run.report.row(QStringLiteral("suggested"), suggestionText(best.gains, best.assessment));
    run.report.json.insert("suggestion", suggestionJson(best.gains, best.assessment));
    // The gains with an integral part are optional, but their assessment is dereferenced on this
    // one test, so the proposal must set both or neither.
    if (best.withIntegral) {
        run.report.row(QStringLiteral("with integral"), suggestionText(*best.withIntegral, *best.integralAssessment));
        run.report.json.insert("with_integral", suggestionJson(*best.withIntegral, *best.integralAssessment));
    }
    // The undo: the gains the drive held before, and the commands that
    // write them back, whole, for a shell.
    run.report.row(QStringLiteral("before"), gainsText(r.gains));
    // Reported before any write and also without --apply, so the way back is already in the report
    // if applyGains() fails halfway.
    run.report.row(QStringLiteral("undo"), gainRestoreCommands(axis, r.gains));
    run.report.json.insert("before", gainsJson(r.gains));
    const std::string& untrusted = proposal.untrusted;
    // Without --apply the command succeeds even when the proposal is in doubt; the warnings and
    // the "trusted" flag are then what tells the reader.
    if (!apply) return;
    // Doubt about the proposal bars the write but not the report, which is complete by now.
    if (!untrusted.empty()) throw CommandError(ExitFailure, untrusted + "; nothing was written");
    // A missing integral fails the command instead of falling back to the gains without one, which
    // are not what was asked for.
    if (withIntegral && !best.withIntegral)
        throw CommandError(ExitFailure, "no integral keeps the limits on this measurement; nothing was written");
    // The gains the sweep found on the drive go along with the new ones. The dereference relies on
    // the test just above, which has thrown if the integral gains are absent.
    applyGains(run, axis, r.gains, withIntegral ? *best.withIntegral : best.gains);
}

} // namespace zephan::ctl
