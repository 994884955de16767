// The window's file of sweeps: what is written reads back the same, to the
// last bit of every number, and a faulty text yields no run at all.
#include "freqrun/SweepRunFile.h"
#include "SweepFixtures.h"
#include "support/FaultyRunTexts.h"

#include <gtest/gtest.h>

using namespace zephan;

namespace {

// The two runs differ on purpose: the first is the plain model with 3 points, the second has 2
// points and fills fields the first leaves alone, such as the notes, the marks and the settings.
// The tests hand formatSweepRuns pointers into this vector, so it has to outlive those calls.
std::vector<SweepRecord> twoRuns()
{
    std::vector<SweepRecord> runs{test::modelSweep(60.0, 100, 3), test::modelSweep(120.0, 200, 2)};
    FrequencyResponse& changed = runs[1].response;
    changed.timing.interpolPoints = 2;
    changed.changedInterpolFrom = 2;
    // Free text with spaces cannot sit among the space-separated key=value pairs of the run's own
    // line. It is written on a "# text run=N" line instead, which the round trip checks below.
    changed.loopNote =
        "the sweep ran at an effective loop of 2 ms (2 points); the drive's 4 ms (4 points) was put back";
    changed.sweep.outcome = freqresp::SweepOutcome::Stopped;
    changed.sweep.message = "stopped after 2 points";
    // One third of 0.1 has no short decimal form and -1e-17 is far below the other part, so a
    // writer that rounds or prints a fixed number of places would fail the comparison.
    changed.sweep.points[0].estimate.sensitivity = {0.1 / 3.0, -1e-17};
    changed.sweep.points[0].peakCurrentCounts = 3;
    changed.sweep.points[0].overCurrent = true;
    runs[1].response.axis = 1;
    runs[1].response.settings.pointsPerDecade = 20;
    return runs;
}

TEST(SweepRunFile, WhatIsWrittenReadsBackTheSame)
{
    const std::vector<SweepRecord> runs = twoRuns();
    // The numbers 3 and 7 neither start at 1 nor follow each other, so a reader that counts runs
    // by position instead of taking the number from the text is caught.
    const std::string text = formatSweepRuns({{3, &runs[0]}, {7, &runs[1]}});
    // The prefix ends after the month: the notation of the day and the clock time is not pinned
    // here.
    EXPECT_TRUE(text.starts_with("# Zephan frequency response runs, format 1\n# run=3 measured=2026-12-"));
    EXPECT_NE(text.find("# text run=7 loop_note=the sweep ran at an effective loop of 2 ms"), std::string::npos);

    const ParsedSweeps back = parseSweepRuns(text);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.numbers, (std::vector<int>{3, 7}));
    EXPECT_EQ(back.runs, runs);

    // Windows line ends, no last line end, and a later version's header lines.
    std::string later = test::replacedIn(text, "run,hz,", "# scheduling run=3 policy=fifo\nrun,hz,");
    // The reader passes over an unknown "#" line and an unknown text key, so a file with such
    // additions still opens. An unknown key on the run's own line is refused, as the colour=red
    // case of the next test shows.
    later = test::replacedIn(later, "# text run=7 ", "# text run=7 colour=red\n# text run=7 ");
    // Cutting the last character before the copy with Windows line ends is made leaves both
    // variants without a final line end.
    later.pop_back();
    std::string crlf;
    for (char c : later) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& t : {later, crlf}) {
        const ParsedSweeps read = parseSweepRuns(t);
        ASSERT_EQ(read.error, "");
        EXPECT_EQ(read.runs, runs);
    }
}

TEST(SweepRunFile, FaultyTextsYieldNoRunsAndSayWhereAndWhat)
{
    const std::vector<SweepRecord> runs = twoRuns();
    const std::string good = formatSweepRuns({{1, &runs[0]}});
    // Each edit starts again from the good text, so the faults do not add up from one case to the
    // next.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        return test::replacedIn(good, from, to);
    };
    // The first point row is line 4: the first line, the run's, the columns.
    const std::string row =
        good.substr(good.find("\n1,") + 1, good.find('\n', good.find("\n1,") + 1) - good.find("\n1,"));
    const std::vector<test::FaultyText> cases = {
        {"", "the file is empty"},
        {"hz,s_db\n1,2\n", "line 1: not a Zephan frequency response file"},
        {replaced("format 1", "format 2"), "line 1: not a Zephan frequency response file"},
        {"# Zephan frequency response runs, format 1\n", "line 1: the file ends before its points"},
        {replaced(" axis=4", ""), "line 2: \"axis\" is missing"},
        {replaced(" kp=100", " kp=lots"), "line 2: \"kp\" is not a whole number: lots"},
        {replaced(" axis=4", " axis=4 colour=red"), "line 2: unknown metadata \"colour\""},
        {replaced("outcome=completed", "outcome=maybe"), "line 2: \"outcome\" is completed, stopped or failed"},
        {replaced("interpolation=4", "interpolation=3"), "line 2: the interpolation must be a power of two"},
        {replaced("servo_s=0.001", "servo_s=0"), "line 2: the servo period must be positive"},
        {replaced("counts_per_step=1", "counts_per_step=0"), "line 2: the step multiplier must be 1 or more"},
        {replaced("run=1 measured", "run=0 measured"), "line 2: the run number must be 1 or more"},
        {replaced("points=3", "points=4"), "run 1 has 3 points, its metadata says 4"},
        {replaced("points=3", "points=2"), "line 6: run 1 has more points than declared"},
        {replaced("run,hz,", "run,freq,"), "line 3: expected the point columns"},
        {replaced("\n1,1,", "\n2,1,"), "line 4: the row names no declared run"},
        {replaced("\n1,1,", "\n1,-1,"), "line 4: \"hz\" is not a valid value: -1"},
        {replaced("\n1,1,", "\n1,nan,"), "line 4: \"hz\" is not a valid value: nan"},
        {replaced(row, "1,1,2\n"), "line 4: a point row needs 22 cells, this one has 3"},
        {replaced(row, row + row), "line 7: run 1 has more points than declared"},
        {replaced(",0,0,1,-1,0,0\n", ",2,0,1,-1,0,0\n"), "line 5: \"at_travel_limit\" is not a valid value: 2"},
        {replaced("# run=1", "# text run=1 loop_note=x\n# run=1"), "line 2: the text names no declared run"},
    };
    test::expectEachRefused(parseSweepRuns, cases);
    // The rows by frequency, as a sweep keeps them.
    std::string reordered = good;
    // Both offsets are the starts of rows, so the piece between them is the 1 Hz row with its line
    // end.
    const size_t first = reordered.find("\n1,1,") + 1;
    const size_t second = reordered.find('\n', first) + 1;
    const std::string a = reordered.substr(first, second - first);
    reordered.erase(first, a.size());
    reordered.insert(reordered.find('\n', first) + 1, a);
    test::expectEachRefused(parseSweepRuns, {{reordered, "line 5: the frequency goes down"}});
}

} // namespace
