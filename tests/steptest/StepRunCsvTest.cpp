// The runs' file format: what is written reads back, and a faulty text
// yields no runs and names its fault.
#include "steptest/StepRunCsv.h"
#include "support/FaultyRunTexts.h"

#include <gtest/gtest.h>

using namespace zephan;

namespace {

// The standing error and the warnings stay at their defaults, so a test that needs them sets them
// itself.
StepRecord runWith(std::optional<TuningSnapshot> tuning, int16_t step)
{
    StepRecord r;
    // A whole number of milliseconds, as fine as the file's time goes; a finer start time would
    // not compare equal after reading back.
    r.startedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797388811123)); // 2026-12-16
    r.axis = 4;
    r.driveModel = 6304;
    r.stepSize = step;
    r.samplingTimeMs = 1;
    r.tuning = tuning;
    // Four decimals, as many as the text carries in these tests, so the times come back equal.
    // They differ from the nominal sampling time on purpose of the format: both are stored
    // separately.
    r.timeMs = {0.2875, 0.5751, 0.8626};
    // The two ends of the 16-bit range have to pass through the text unchanged.
    r.error = {998, -32768, 32767};
    return r;
}

// By position: revision, Kp, Ki, Kd, Kdi, current limit, ifall, loop ticks, interpolation and trip
// setting, as the metadata words of the next test show.
const TuningSnapshot Tuned{12, 100, 0, 100, 3, 5, 2, 5000, 4, std::nullopt};

TEST(RunsCsv, WhatIsWrittenReadsBack)
{
    TuningSnapshot noRevision = Tuned;
    noRevision.driveRevision.reset();
    // One run with all its tuning, one with none and one lacking only the drive's revision: the
    // three must stay distinct after reading back.
    const std::vector<StepRecord> runs{runWith(Tuned, 1000), runWith(std::nullopt, -500), runWith(noRevision, 7)};
    // The entries point into the vector, which must neither grow nor go away before the text is
    // made.
    const std::string text = formatRunsCsv({{1, &runs[0]}, {2, &runs[1]}, {3, &runs[2]}});
    // No trip setting, standing error or warning is set, and none is mentioned in the metadata:
    // such words appear only when there is something to say.
    EXPECT_TRUE(text.starts_with("# Zephan step response runs, format 1\n"
                                 "# run=1 started=2026-12-16T02:40:11.123Z axis=4 model=6304 step=1000 samples=3 "
                                 "sampling_ms=1 revision=12 kp=100 ki=0 kd=100 kdi=3 ilim=5 ifall=2 loop_ticks=5000 "
                                 "interpolation=4\n"))
        << text;
    EXPECT_NE(text.find("\nrun,time_ms,error\n1,0.2875,998\n1,0.5751,-32768\n"), std::string::npos) << text;

    const ParsedRuns back = parseRunsCsv(text);
    // Stops here on a refused text, so that the message names the fault instead of a mismatch of
    // runs.
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.runs, runs);
}

// The runs keep the workbench's numbers, and the trip setting comes back.
TEST(RunsCsv, RunsKeepTheirNumbersAndTripSettings)
{
    TuningSnapshot tripOn = Tuned, tripOff = Tuned;
    tripOn.trip = TripSetting{true, 250};
    tripOff.trip = TripSetting{false, 1000};
    const std::vector<StepRecord> runs{runWith(tripOn, 1000), runWith(tripOff, -1000)};
    // Numbers with a gap show that they are taken from the caller and not counted up from 1.
    const std::string text = formatRunsCsv({{3, &runs[0]}, {7, &runs[1]}});
    EXPECT_NE(text.find("# run=3 "), std::string::npos) << text;
    // The second run's line follows directly: the metadata of all runs stands before the first
    // sample.
    EXPECT_NE(text.find(" interpolation=4 trip=on trip_threshold=250\n# run=7 "), std::string::npos) << text;
    EXPECT_NE(text.find("\n3,0.2875,998\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n7,0.2875,998\n"), std::string::npos) << text;

    const ParsedRuns back = parseRunsCsv(text);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.runs, runs);
    // Numbers and runs are parallel lists, entry for entry.
    EXPECT_EQ(back.numbers, (std::vector<int>{3, 7}));
}

// A header line this version does not know is one a later version added.
TEST(RunsCsv, SkipsHeaderLinesItDoesNotKnow)
{
    const StepRecord run = runWith(Tuned, 1000);
    std::string text = formatRunsCsv({{1, &run}});
    // Goes in just ahead of the column line, the last place where a header may stand. Only a whole
    // line of unknown kind is skipped; an unknown key within a run's own line is refused, as the
    // faulty texts below show.
    text.insert(text.find("run,time_ms"), "# plant run=1 name=leadscrew\n");
    const ParsedRuns back = parseRunsCsv(text);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.runs, std::vector<StepRecord>{run});
}

// A run's warnings go into lines of their own after its metadata; a file
// without warnings is as before, and headers of a later version are skipped.
TEST(RunsCsv, WarningsReadBackAndUnknownHeaderLinesAreSkipped)
{
    std::vector<StepRecord> runs{runWith(Tuned, 1000), runWith(std::nullopt, -500)};
    // The time after the detail is the warning's end: this one lasts from 0.5751 to 0.8626 ms.
    runs[1].warnings.add(WarningKind::DriveLost, 0.5751, "868 reads of -1 for 250.0 ms, to the end", 0.8626);
    runs[1].warnings.add(WarningKind::SamplingGaps, 0.2875, "1 over 0.86 ms (3 x 0.288 ms)", 0.5751);
    // The final true marks a warning found by the check after the run. It is written as
    // seen=end_check; the others carry no such word.
    runs[1].warnings.add({WarningKind::CurrentLimit, 0.8626, 0.8626, "peak 2.0 A, limit 2.0 A", true});
    runs[0].standingError = 40; // the axis rested with it: its figures measure from it
    const std::string text = formatRunsCsv({{1, &runs[0]}, {2, &runs[1]}});
    EXPECT_NE(text.find(" sampling_ms=1 standing_error=40 revision=12 "), std::string::npos) << text;
    // The detail comes last because it holds spaces and commas of its own and runs to the end of
    // the line.
    EXPECT_NE(text.find("# warning run=2 kind=current_limit at_ms=0.8626 until_ms=0.8626 seen=end_check detail=peak "
                        "2.0 A, limit 2.0 A\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("# warning run=2 kind=drive_lost at_ms=0.5751 until_ms=0.8626 detail=868 reads of -1 for "
                        "250.0 ms, to the end\n"),
              std::string::npos)
        << text;
    // The first run has no warnings, so written alone it must bring no warning line.
    EXPECT_EQ(formatRunsCsv({{1, &runs[0]}}).find("# warning"), std::string::npos);

    const ParsedRuns back = parseRunsCsv(text);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.runs, runs);
    // The verdict on the figures has to follow from the warnings read back, here with a lost drive
    // among them.
    EXPECT_TRUE(back.runs[1].warnings.figuresUntrusted());

    std::string later = text;
    later.insert(later.find("run,time_ms,error"), "# scheduling run=1 policy=other\n");
    const ParsedRuns skipped = parseRunsCsv(later);
    ASSERT_EQ(skipped.error, "");
    EXPECT_EQ(skipped.runs, runs);

    const auto replaced = [&](const std::string& from, const std::string& to) {
        return test::replacedIn(text, from, to);
    };
    const std::vector<test::FaultyText> cases = {
        {replaced("kind=drive_lost", "kind=frobbed"), "line 4: a warning of no known kind"},
        {replaced("at_ms=0.5751", "at_ms=soon"), "line 4: a warning's time is not a number"},
        {replaced(" detail=868", " note=868"), "line 4: a warning line has no detail"},
        {replaced("# warning run=2 kind=drive_lost", "# warning run=3 kind=drive_lost"),
         "line 4: the warning names no declared run"},
        {replaced("seen=end_check", "seen=later"), "line 6: a warning seen at no known check"},
        {replaced("standing_error=40", "standing_error=forty"),
         "line 2: \"standing_error\" is not a whole number: forty"},
    };
    test::expectEachRefused(parseRunsCsv, cases);
}

TEST(RunsCsv, ReadsWindowsLineEndsAndAMissingLastNewline)
{
    const StepRecord run = runWith(Tuned, 1000);
    std::string text = formatRunsCsv({{1, &run}});
    // Takes off the final newline before the conversion, so both texts end in the middle of a line
    // and the second has Windows ends elsewhere.
    text.pop_back();
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& t : {text, crlf}) {
        const ParsedRuns back = parseRunsCsv(t);
        ASSERT_EQ(back.error, "");
        EXPECT_EQ(back.runs, std::vector<StepRecord>{run});
    }
}

TEST(RunsCsv, FaultyTextsYieldNoRunsAndSayWhereAndWhat)
{
    const StepRecord run = runWith(Tuned, 1000);
    TuningSnapshot tripped = Tuned;
    tripped.trip = TripSetting{true, 1000};
    const StepRecord withTrip = runWith(tripped, 1000);
    const std::string good = formatRunsCsv({{1, &withTrip}});
    // Each case starts again from the good text and changes one place, so the fault named can only
    // come from that change.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        return test::replacedIn(good, from, to);
    };
    const std::vector<test::FaultyText> cases = {
        {"", "the file is empty"},
        {"# Zephan step response runs, format 1\n", "line 1: the file ends before its samples"},
        {"time,error\n1,2\n", "line 1: not a Zephan step response file"},
        {replaced("format 1", "format 2"), "line 1: not a Zephan step response file"},
        {replaced(" axis=4", ""), "line 2: \"axis\" is missing"},
        {replaced(" axis=4", " axis=four"), "line 2: \"axis\" is not a whole number: four"},
        {replaced(" axis=4", " axis=4 axis=5"), "line 2: \"axis\" is given twice"},
        {replaced(" axis=4", " axis=4 colour=red"), "line 2: unknown metadata \"colour\""},
        {replaced(" axis=4", " axis"), "line 2: a metadata word is not key=value"},
        {replaced("started=2026-12-16T02:40:11.123Z", "started=yesterday"), "line 2: \"started\" is not a UTC time"},
        {replaced(" kdi=3", ""), "line 2: the gains and limits are incomplete"},
        {replaced("trip=on", "trip=maybe"), "line 2: \"trip\" is on or off: maybe"},
        {replaced(" trip_threshold=1000", ""), "line 2: the trip setting needs both"},
        {replaced("trip_threshold=1000", "trip_threshold=high"), "line 2: \"trip_threshold\" is not a whole number"},
        {replaced("step=1000", "step=0"), "line 2: the step is out of range"},
        {replaced("step=1000", "step=16384"), "line 2: the step is out of range"},
        {replaced("step=1000", "step=99999"), "line 2: \"step\" is not a whole number"},
        {replaced("samples=3", "samples=30002"), "line 2: the sample count is out of range"},
        {replaced("samples=3", "samples=4"), "run 1 has 3 samples, its metadata says 4"},
        {replaced("samples=3", "samples=2"), "line 6: run 1 has more samples than declared"},
        {replaced("run=1", "run=0"), "line 2: the run number must be 1 or more"},
        {replaced("run,time_ms,error\n", "# run=1 started=2026-12-16T02:40:11.123Z axis=4 model=6304 step=1 samples=3 "
                                         "sampling_ms=1\nrun,time_ms,error\n"),
         "line 3: run 1 is declared twice"},
        {replaced("run,time_ms,error", "run;time;error"), "line 3: expected \"run,time_ms,error\""},
        {"# Zephan step response runs, format 1\nrun,time_ms,error\n", "line 2: the file declares no run"},
        {replaced("1,0.2875,998", "2,0.2875,998"), "line 4: the row names no declared run"},
        {replaced("1,0.2875,998", "1,0.2875"), "line 4: a sample row needs run,time_ms,error"},
        {replaced("1,0.2875,998", "1,nan,998"), "line 4: the time is not a number"},
        {replaced("1,0.2875,998", "1,0.2875,32768"), "line 4: the error is not a 16-bit whole number"},
        {replaced("1,0.2875,998", "1,0.2875,9.5"), "line 4: the error is not a 16-bit whole number"},
        {replaced("1,0.5751", "1,0.1"), "line 5: the time goes backwards"},
        {good + "x\n", "line 7: a sample row needs run,time_ms,error"},
    };
    test::expectEachRefused(parseRunsCsv, cases);
}

} // namespace
