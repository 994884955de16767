// The sweep's targets on the bench, through the real link library and the
// session's run: per case (axis, gains, effective loop, plant) the measured
// S and T against the bench's own tick-by-tick response, the figures against
// its linear model, the streaming time and the underruns; then the gain
// suggestion per axis and plant, its margins on the model, on the measured
// plant and measured again after applying it, and the step overshoot the
// program measures at 50 and 200 steps (where the program would not apply a
// suggestion, the axis is first measured with 20 points per decade, as it
// advises). Prints one line per case; with
// --points each point under it, with --only TEXT the cases named with TEXT.
#include "drive/DriveRegisterMap.h"
#include "drivesim/BenchOptions.h"
#include "drivesim/LoopResponse.h"
#include "freqresp/LoopFigures.h"
#include "freqresp/PlantFit.h"
#include "freqrun/FrequencyResponseRun.h"
#include "freqrun/GainProposal.h"
#include "link/KelvaSpiLibrary.h"
#include "session/Session.h"
#include "steptest/StepMetrics.h"
#include "steptest/StepRun.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>

using namespace zephan;
using freqresp::DriveGains;

namespace {

// One configuration to measure. The axis counts from 1, and loopMs is the effective loop the sweep
// is asked to run with.
struct Case {
    int axis;
    DriveGains gains;
    double loopMs;
    std::string plant; // bench option text for the axis ("" : the motor alone)
};

// What one run leaves after its session is gone. Underruns stay -1 when the trace holds no count
// for the axis; the overshoots are empty unless the run also made its steps.
struct Outcome {
    FrequencyResponse response;
    long underruns = -1;
    std::optional<double> overshoot50, overshoot200;
};

std::string gainsName(const DriveGains& g)
{
    char text[64];
    std::snprintf(text, sizeof text, "Kp%d Ki%d Kd%d i%d", g.kp, g.ki, g.kd, g.kdIndex);
    return text;
}

// Parses the same text that run() puts into KELVAPORT, so the reference calculation and the bench
// are given the same plant. Axis 4 is plants[3]. Text that does not parse gives a default Plant.
drivesim::Plant plantOf(const Case& c)
{
    std::string error;
    const auto parsed = drivesim::parseBenchOptions(c.plant, error);
    return parsed ? parsed->plants[size_t(c.axis - 1)] : drivesim::Plant{};
}

// Builds the reference loop from factory parameters with the case's four gains on top. The model
// comes from the sweep's response, so the reference is for the drive that was measured.
drivesim::LoopSetup benchLoop(const Case& c, int32_t model)
{
    drivesim::DriveParameters p = drivesim::DriveParameters::factoryDefaults();
    p.kp = int16_t(c.gains.kp), p.ki = int16_t(c.gains.ki), p.kd = int16_t(c.gains.kd),
    p.kdIndex = uint8_t(c.gains.kdIndex);
    return {model, p, plantOf(c)};
}

// Scans the trace for the first summary line of the axis: 1200 4 H underruns=0 dropped=0 gives 0
// for axis 4. Returns -1 if the file does not open or no line matches.
long underrunsIn(const std::string& trace, int axis)
{
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        long long us = 0;
        int a = 0;
        long underruns = -1, dropped = -1;
        // Demanding all four fields rejects other lines, including ones cut short before the
        // dropped count.
        if (std::sscanf(line.c_str(), "%lld %d H underruns=%ld dropped=%ld", &us, &a, &underruns, &dropped) == 4 &&
            a == axis)
            return underruns;
    }
    return -1;
}

void writeGains(Session& session, int axis, const DriveGains& g)
{
    // The lease covers the four writes and is destroyed on return, before run() starts a sweep on
    // the same session.
    Lease lease = session.acquire(QStringLiteral("bench"), LeaseKind::Handler);
    lease.link().write(axis, RegKdi, g.kdIndex);
    lease.link().write(axis, RegKd, g.kd);
    lease.link().write(axis, RegKp, g.kp);
    lease.link().write(axis, RegKi, g.ki);
}

// Runs one step to its end and takes the overshoot from its record. A step that does not start
// gives NAN, which prints as nan and does not stop the other cases.
double stepOvershoot(Session& session, int16_t size)
{
    StepRun step(session);
    if (!step.start({size, 400})) return NAN;
    step.waitFor(-1);
    return computeStepMetrics(step.record()).overshootPercent;
}

// One sweep on a fresh bench; with `steps`, then two steps at the same gains.
Outcome run(const Case& c, const freqresp::SweepSettings& settings, const QString& dir, bool steps)
{
    // Counts over the whole program, so each run gets a trace file of its own and underrunsIn
    // cannot pick up a count from an earlier run.
    static int count = 0;
    const std::string trace = (dir + QStringLiteral("/trace-%1.txt").arg(++count)).toStdString();
    std::string options = "sim:trace=" + trace;
    if (!c.plant.empty()) options += "," + c.plant;
    // Must be set before the session opens the link, since that is when the port driver reads it.
    setenv("KELVAPORT", options.c_str(), 1);
    KelvaSpiLibrary link(
        [](const std::string& what) {
            std::fprintf(stderr, "missing: %s\n", what.c_str());
            std::exit(1);
        },
        ZEPHAN_LINK_LIBRARY);
    Outcome out;
    {
        // The inner block ends the session before the trace is read below.
        Session session(link);
        session.open(Session::Poll::Off);
        session.setAxis(c.axis);
        writeGains(session, c.axis, c.gains);
        FrequencyResponseRun sweep(session);
        sweep.start({settings, c.loopMs});
        sweep.waitFor(-1);
        out.response = sweep.response();
        if (steps) {
            // The steps run in the same session after the sweep; the context first gets the model
            // the sweep reported.
            session.context().DriveModel = out.response.model;
            out.overshoot50 = stepOvershoot(session, 50);
            out.overshoot200 = stepOvershoot(session, 200);
        }
        session.close();
    }
    out.underruns = underrunsIn(trace, c.axis);
    return out;
}

// One decimal, or a dash where the loop has no such figure.
std::string figure(const std::optional<double>& v)
{
    char text[32];
    if (!v) return "-";
    std::snprintf(text, sizeof text, "%.1f", *v);
    return text;
}

bool listPoints = false; // --points: each point against the bench, for finding where a case misses
QString onlyCases;       // --only TEXT: the cases whose name holds TEXT ("axis 1", "Ki10", "leadscrew")

// The name is both printed and searched by --only, so a change of format changes what a filter
// matches. Of axis4.plant=leadscrew only the part after the first equals sign is shown: axis 4
// leadscrew, then the gains and the loop time.
std::string caseName(const Case& c)
{
    char text[96];
    std::snprintf(text, sizeof text, "axis %d %-10s %-20s %.0f ms", c.axis,
                  c.plant.empty() ? "motor" : c.plant.substr(c.plant.find('=') + 1).c_str(), gainsName(c.gains).c_str(),
                  c.loopMs);
    return text;
}

// A case-sensitive substring search: Kd100 keeps both gain sets with that Kd, no filter keeps all
// cases.
bool wanted(const Case& c) { return onlyCases.isEmpty() || QString::fromStdString(caseName(c)).contains(onlyCases); }

// S and T against the bench tick by tick, figures against its linear model.
freqresp::LoopFigures printMeasurement(const Case& c, const Outcome& o)
{
    const FrequencyResponse& r = o.response;
    const drivesim::LoopSetup setup = benchLoop(c, r.model);
    double sDb = 0, sDeg = 0, tDb = 0, tDeg = 0;
    std::vector<freqresp::LoopPoint> tickPoints; // the bench's own S at the sweep's points
    for (const freqresp::SweepPoint& p : r.sweep.points) {
        // The bench's own response where its current stays off the limit.
        double amplitude = p.amplitudeSteps * r.countsPerStep;
        auto own = drivesim::measuredSensitivity(setup, p.plan.hz, amplitude);
        // A limited 12 counts goes to 6, 3, 1.5 and at last 0.75, where the search stops even if
        // the current is still limited.
        while (own.currentLimited && amplitude > 1.0)
            own = drivesim::measuredSensitivity(setup, p.plan.hz, amplitude /= 2.0);
        const auto bench = own.s;
        tickPoints.push_back({p.plan.hz, bench});
        const auto s = p.estimate.sensitivity;
        // The error bars turn a relative error into an angle: an error of length r added to a
        // vector of length 1 turns it by at most asin(r), so 0.1 is 5.7 degrees. The cap at 1
        // keeps asin defined and the bar within 90 degrees.
        if (listPoints)
            std::printf("    %6.2f Hz %6.1f counts%s%s%s (peak current %d) | S %6.2f dB %6.1f deg, bench %6.2f dB "
                        "%6.1f deg (at %.1f counts) | "
                        "residual %.1f, coherence %.4f, error bar %.2f deg (T %.1f deg), tries %d\n",
                        p.plan.hz, p.amplitudeSteps * r.countsPerStep, p.atTravelLimit ? " travel" : "",
                        p.currentHeld ? " held" : "", p.overCurrent ? " OVER" : "", p.peakCurrentCounts,
                        freqresp::decibels(std::abs(s)), std::arg(s) * 180 / std::numbers::pi,
                        freqresp::decibels(std::abs(bench)), std::arg(bench) * 180 / std::numbers::pi, amplitude,
                        p.estimate.residualCounts, p.estimate.coherence,
                        std::asin(std::min(1.0, p.estimate.relativeError)) * 180 / std::numbers::pi,
                        std::asin(std::min(1.0, freqresp::LoopPoint{p.plan.hz, s}.complementaryRelativeError(
                                                    p.estimate.relativeError))) *
                            180 / std::numbers::pi,
                        p.attempts);
        sDb = std::max(sDb, std::abs(freqresp::decibels(std::abs(s / bench))));
        sDeg = std::max(sDeg, std::abs(std::arg(s / bench)) * 180 / std::numbers::pi);
        // T is 1 - S, so where T is small an error in S weighs heavily: 0.01 in S is 1 % of a T of
        // 1 but 10 % of a T of 0.1. Below -20 dB, which is 0.1, T is left out of the comparison.
        if (freqresp::decibels(std::abs(1.0 - bench)) < -20.0) continue;
        tDb = std::max(tDb, std::abs(freqresp::decibels(std::abs((1.0 - s) / (1.0 - bench)))));
        tDeg = std::max(tDeg, std::abs(std::arg((1.0 - s) / (1.0 - bench))) * 180 / std::numbers::pi);
    }
    const auto hz = freqresp::logSpacedHz(1.0, 100.0, 201);
    const auto linear = drivesim::linearSensitivity(setup, hz);
    std::vector<freqresp::LoopPoint> benchPoints;
    for (size_t i = 0; i < hz.size(); ++i) benchPoints.push_back({hz[i], linear[i]});
    const freqresp::LoopFigures b = freqresp::loopFigures(benchPoints);
    const freqresp::LoopFigures m = freqresp::loopFigures(r.sweep.loopPoints());
    // The same figures from the bench's own S at the same points: what the
    // measurement itself misses, apart from where the bench leaves its
    // linear model (friction, the encoder's counts) and from the points'
    // spacing.
    const freqresp::LoopFigures own = freqresp::loopFigures(tickPoints);
    // A difference needs both figures; with either missing it is empty and prints as a dash, not
    // as a difference from zero.
    auto diff = [](const std::optional<double>& x, const std::optional<double>& y) {
        return x && y ? std::optional<double>(*x - *y) : std::nullopt;
    };
    // Bandwidth is compared in percent rather than Hz: 42 Hz measured against 40 Hz in the model
    // gives 5.0.
    const std::optional<double> bwRatio = m.bandwidthHz && b.bandwidthHz
                                              ? std::optional<double>(100.0 * (*m.bandwidthHz / *b.bandwidthHz - 1.0))
                                              : std::nullopt;
    const auto peakDb = [](const freqresp::LoopFigures& f) {
        return f.peakSensitivity ? std::optional<double>(f.peakSensitivity->db) : std::nullopt;
    };
    // In the printed line, a margin's or peak's bracket is measured minus linear model; the last
    // three figures are measured minus the bench's tick-by-tick points. A sweep that did not
    // complete adds its reason at the end.
    std::printf("%s | %2zu pts %5.1f s underruns %ld slips %d | S %.2f dB %.1f deg | T %.2f dB "
                "%.1f deg | bw %s Hz (%s %%) pm %s (%s) gm %s (%s) |S| %s (%s) | against the bench's points: pm %s "
                "gm %s |S| %s %s\n",
                caseName(c).c_str(), r.sweep.points.size(), r.sweep.streamingMs / 1000.0, o.underruns,
                r.sweep.takeSlips, sDb, sDeg, tDb, tDeg, figure(m.bandwidthHz).c_str(), figure(bwRatio).c_str(),
                figure(m.phaseMarginDeg).c_str(), figure(diff(m.phaseMarginDeg, b.phaseMarginDeg)).c_str(),
                figure(m.gainMarginDb).c_str(), figure(diff(m.gainMarginDb, b.gainMarginDb)).c_str(),
                figure(peakDb(m)).c_str(), figure(diff(peakDb(m), peakDb(b))).c_str(),
                figure(diff(m.phaseMarginDeg, own.phaseMarginDeg)).c_str(),
                figure(diff(m.gainMarginDb, own.gainMarginDb)).c_str(), figure(diff(peakDb(m), peakDb(own))).c_str(),
                r.completed() ? "" : r.whyNotCompleted().c_str());
    std::fflush(stdout);
    return m;
}

void printSuggestion(const Case& factory, const Outcome& o, const freqresp::LoopFigures& measured, const QString& dir)
{
    if (!o.response.completed()) return;
    GainProposal proposal = proposeGains(o.response, freqresp::SuggestionLimits{});
    // An untrusted proposal is not applied at once: a denser sweep at the same gains replaces it.
    // If the second one is still untrusted, that is only printed and the run goes on with it.
    if (proposal.best && !proposal.untrusted.empty()) {
        // As the program advises: measure densely, and suggest from that.
        std::printf("  not to be applied: %s\n  measured again with %d points per decade:\n",
                    proposal.untrusted.c_str(), freqresp::DenseSweepPointsPerDecade);
        freqresp::SweepSettings dense;
        dense.pointsPerDecade = freqresp::DenseSweepPointsPerDecade;
        const Outcome densely = run(factory, dense, dir, false);
        printMeasurement(factory, densely);
        if (!densely.response.completed()) return;
        proposal = proposeGains(densely.response, freqresp::SuggestionLimits{});
        if (!proposal.untrusted.empty()) std::printf("  still not to be applied: %s\n", proposal.untrusted.c_str());
    }
    if (!proposal.best) {
        std::printf("  suggestion: none meets the limits\n");
        return;
    }
    const freqresp::GainSuggestion& s = *proposal.best;
    // Axis, loop time and plant stay as they were, so only the gains differ from the factory case.
    Case applied = factory;
    applied.gains = s.gains;
    const Outcome after = run(applied, {}, dir, true);
    const freqresp::LoopFigures again = printMeasurement(applied, after);
    // The crossover ratio refers to the figures passed in, also when a denser sweep made the
    // suggestion; 24 Hz over 12 Hz prints x2.00. A missing crossover there prints nan.
    std::printf(
        "  suggested %s: model pm %s gm %s |S| %s, on measured plant pm %s |S| %s, crossover x%.2f of factory | "
        "measured after applying: pm %s gm %s |S| %s crossover %s Hz | step overshoot %.1f %% (50), %.1f %% (200)\n",
        gainsName(s.gains).c_str(), figure(s.assessment.model.phaseMarginDeg).c_str(),
        figure(s.assessment.model.gainMarginDb).c_str(), figure(s.assessment.model.peakSensitivity->db).c_str(),
        figure(s.assessment.measured.phaseMarginDeg).c_str(),
        figure(s.assessment.measured.peakSensitivity ? std::optional<double>(s.assessment.measured.peakSensitivity->db)
                                                     : std::nullopt)
            .c_str(),
        s.crossoverHz() / measured.crossoverHz.value_or(NAN), figure(again.phaseMarginDeg).c_str(),
        figure(again.gainMarginDb).c_str(),
        figure(again.peakSensitivity ? std::optional<double>(again.peakSensitivity->db) : std::nullopt).c_str(),
        figure(again.crossoverHz).c_str(), after.overshoot50.value_or(NAN), after.overshoot200.value_or(NAN));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    listPoints = args.contains(QStringLiteral("--points"));
    // --only as the last argument has no text after it and is ignored.
    if (const qsizetype at = args.indexOf(QStringLiteral("--only")); at >= 0 && at + 1 < args.size())
        onlyCases = args[at + 1];
    // Holds the traces of all runs and is deleted with them when main returns.
    QTemporaryDir dir;
    const DriveGains factory{100, 0, 0, 3}, kd{100, 0, 100, 3}, kiKd{100, 10, 100, 3};
    const freqresp::SweepSettings defaults;

    std::printf("Streaming time and underruns (axis 4, factory gains, 4 ms, no points around the peak):\n");
    for (int perDecade : {5, 10}) {
        freqresp::SweepSettings s = defaults;
        s.pointsPerDecade = perDecade, s.refinementPoints = 0;
        if (wanted({4, factory, 4.0, ""}))
            printMeasurement({4, factory, 4.0, ""}, run({4, factory, 4.0, ""}, s, dir.path(), false));
    }
    std::printf("\nMeasurement against the bench (default sweep: 11 points and 4 around the peak):\n");
    for (int axis : {4, 1})
        for (const DriveGains& g : {factory, kd, kiKd})
            for (double loopMs : {2.0, 4.0}) {
                const Case c{axis, g, loopMs, ""};
                if (!wanted(c)) continue;
                // Only the factory gains at 4 ms get steps and a suggestion, so one of the six
                // cases per axis takes the longer way. run() sets the overshoots only when told
                // to, hence the same condition again below.
                const Outcome o = run(c, defaults, dir.path(), g == factory && loopMs == 4.0);
                const freqresp::LoopFigures m = printMeasurement(c, o);
                if (g == factory && loopMs == 4.0) {
                    std::printf("  factory step overshoot %.1f %% (50), %.1f %% (200)\n", o.overshoot50.value_or(NAN),
                                o.overshoot200.value_or(NAN));
                    printSuggestion(c, o, m, dir.path());
                }
            }
    std::printf("\nPlants (axis 4, factory gains, 4 ms):\n");
    for (const char* plant : {"axis4.plant=table", "axis4.plant=leadscrew"}) {
        // The axis in the text must match the case's axis: plantOf looks only at plants[3] for
        // axis 4.
        const Case c{4, factory, 4.0, plant};
        if (!wanted(c)) continue;
        const Outcome o = run(c, defaults, dir.path(), true);
        const freqresp::LoopFigures m = printMeasurement(c, o);
        std::printf("  factory step overshoot %.1f %% (50), %.1f %% (200)\n", o.overshoot50.value_or(NAN),
                    o.overshoot200.value_or(NAN));
        printSuggestion(c, o, m, dir.path());
    }
    return 0;
}
