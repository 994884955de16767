/*
 * Feeds made-up reads of a run to the checks that decide whether its figures can be relied on, and
 * compares the warnings they raise. Error reads, sample times, status bytes and model reads each
 * have a detector, while further checks judge the drive before and after the run. They hand their
 * findings over as a RunWarnings, whose entries carry a kind, a time span and a detail. The last
 * test covers how such a set is turned into marks, cells, lines and script keys.
 */
#include "warnings/RunWarnings.h"
#include "drive/DriveRegisterMap.h"
#include "warnings/DriveChecks.h"
#include "warnings/ModelWatch.h"
#include "warnings/ReadStretches.h"
#include "warnings/SampleGaps.h"
#include "warnings/StatusWatch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zephan;

namespace {

// Keeps order and duplicates, so comparing the result checks the sequence and the number of
// warnings as well as their kinds.
std::vector<WarningKind> kinds(const RunWarnings& warnings)
{
    std::vector<WarningKind> k;
    for (const RunWarning& w : warnings.all()) k.push_back(w.kind);
    return k;
}

// Reads 0.3 ms apart.
std::vector<double> evenTimes(size_t n, double periodMs = 0.3)
{
    // Read i falls at i times the period, starting at 0; with the default period, read 50 is at
    // 15.0 ms, the time the idle read cases expect.
    std::vector<double> t;
    for (size_t i = 0; i < n; ++i) t.push_back(double(i) * periodMs);
    return t;
}

// A read of -1 may be a real following error of one count or the idle line of a missing drive.
// What tells them apart is how the signal got there, how long it stayed, and whether the drive
// answered at the end.
TEST(IdleReads, OnlyStretchesNoSignalMakesCountAsALostDrive)
{
    const std::vector<int32_t> settledAtMinusOne(200, -1);
    std::vector<int32_t> unplugged(200, 600);
    std::fill(unplugged.begin() + 50, unplugged.end(), -1);
    std::vector<int32_t> restarted(200, 600);
    // Reads 50 to 79 are idle: 30 reads of 0.3 ms make the 9 ms after which the drive is back. The
    // next signal has only 4 such reads, too few to report.
    std::fill(restarted.begin() + 50, restarted.begin() + 80, -1);
    std::vector<int32_t> tooShort(200, 600);
    std::fill(tooShort.begin() + 50, tooShort.begin() + 54, -1);
    std::vector<int32_t> creptIntoMinusOne(200, 3);
    std::fill(creptIntoMinusOne.begin() + 50, creptIntoMinusOne.end(), -1);
    // Integer division makes this a staircase: reads 40 to 44 are 1, reads 45 to 49 are 0, and
    // then -1 follows. The last step is a single count, so there is no jump that would betray a
    // lost drive.
    for (size_t i = 40; i < 50; ++i) creptIntoMinusOne[i] = 1 - int32_t(i - 40) / 5;

    // A fast signal read every 1 ms: it passes through -1 in 3 reads, moving
    // 12 counts from read to read on either side.
    std::vector<int32_t> fastThroughMinusOne(200, 0);
    // Read 49 is -13, reads 50 to 52 are -1 and read 53 is 11. The signal arrives and leaves at
    // its own pace of 12 counts a read, which explains the short stay.
    for (size_t i = 0; i < fastThroughMinusOne.size(); ++i)
        fastThroughMinusOne[i] = i < 50 ? -1 - 12 * int32_t(50 - i) : i < 53 ? -1 : -1 + 12 * int32_t(i - 52);

    // Settled at -1 after a pause of 40 ms in the reads: the move there was the signal's.
    std::vector<int32_t> settledAfterAStall(200, 300);
    std::fill(settledAfterAStall.begin() + 50, settledAfterAStall.end(), -1);
    std::vector<double> stalled = evenTimes(200);
    // Read 49 stays at 14.7 ms and read 50 moves to 55.0 ms. Across that pause a change from 300
    // to -1 proves nothing about the drive.
    for (size_t i = 50; i < stalled.size(); ++i) stalled[i] += 40.0;

    struct Case {
        const char* name;
        std::vector<int32_t> values;
        bool goneAtEnd;
        std::vector<WarningKind> expected;
        double atMs;
    };
    const Case cases[] = {
        {"a signal resting at -1", settledAtMinusOne, false, {}, 0},
        {"gone from sample 50 to the end", unplugged, false, {WarningKind::DriveLost}, 15.0},
        {"a signal that crept to -1, drive gone by the end", creptIntoMinusOne, true, {WarningKind::DriveLost}, 15.0},
        {"the same with the drive there at the end", creptIntoMinusOne, false, {}, 0},
        {"back after 9 ms: a restart", restarted, false, {WarningKind::DriveReset}, 15.0},
        {"four odd reads", tooShort, false, {}, 0},
    };
    EXPECT_TRUE(idleReadWarnings(stalled, settledAfterAStall, false).all().empty()) << "no jump across a stall";
    // The same reads become a lost drive once the end check found none: the flag decides what the
    // samples leave open.
    EXPECT_EQ(kinds(idleReadWarnings(stalled, settledAfterAStall, true)),
              (std::vector<WarningKind>{WarningKind::DriveLost}))
        << "but gone at the end";
    EXPECT_TRUE(idleReadWarnings(evenTimes(200, 1.0), fastThroughMinusOne, false).all().empty())
        << "a fast signal read sparsely is no restart";
    for (const Case& c : cases) {
        const RunWarnings w = idleReadWarnings(evenTimes(c.values.size()), c.values, c.goneAtEnd);
        EXPECT_EQ(kinds(w), c.expected) << c.name;
        // Cases without a warning have no first entry to look at, and their atMs is not used.
        if (!c.expected.empty()) {
            EXPECT_NEAR(w.all().front().atMs, c.atMs, 1e-9) << c.name;
            EXPECT_TRUE(w.figuresUntrusted()) << c.name;
            // The reads turn invalid where the stretch starts, at 15.0 ms: a read at 16.0 ms is
            // out, one at 14.0 ms still counts.
            EXPECT_TRUE(w.readInvalidAt(c.atMs + 1.0)) << c.name;
            EXPECT_FALSE(w.readInvalidAt(c.atMs - 1.0)) << c.name;
        }
    }
}

TEST(SamplingGaps, InjectedGapsAreCountedWithTheLargestAndTheirTotal)
{
    std::vector<double> t = evenTimes(1000);
    // A stall of 8 ms after read 100 and of 25 ms after read 600; 1 ms (under 3 x 0.3) after read 300 is no gap.
    for (size_t i = 101; i < t.size(); ++i) t[i] += 8.0;
    // The step after read 300 becomes 0.8 ms, just under the threshold of 0.9 ms.
    for (size_t i = 301; i < t.size(); ++i) t[i] += 0.5;
    for (size_t i = 601; i < t.size(); ++i) t[i] += 25.0;
    // The period must not be drawn up by the stalls. A plain mean would give about 0.334 ms here,
    // since 33.5 ms of delay are spread over 999 steps.
    EXPECT_NEAR(nominalPeriodMs(t), 0.3, 1e-9);
    const std::vector<SampleGap> gaps = samplingGaps(t, nominalPeriodMs(t));
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_NEAR(gaps[0].fromMs, 30.0, 1e-9);
    EXPECT_NEAR(gaps[0].toMs - gaps[0].fromMs, 8.3, 1e-9);
    EXPECT_NEAR(gaps[1].toMs - gaps[1].fromMs, 25.3, 1e-9);

    const RunWarnings w = gapWarnings(gaps, 0.3);
    ASSERT_EQ(kinds(w), (std::vector<WarningKind>{WarningKind::SamplingGaps}));
    // A gap's length is the whole step between two reads, normal period included: 8.3 + 25.3 =
    // 33.6 ms in all.
    EXPECT_EQ(w.all()[0].detail, "2 over 0.90 ms (3 x 0.300 ms), the largest 25.30 ms, 33.60 ms in all");
    EXPECT_FALSE(w.figuresUntrusted()) << "late reads are still the drive's";
    EXPECT_TRUE(gapWarnings(samplingGaps(evenTimes(1000), 0.3), 0.3).all().empty());
}

TEST(StatusWatch, AllOnesIsADriveGoneAFaultBitATrip)
{
    StatusWatch watch;
    double ms = 0;
    // Advances the clock by 1 ms before each read, so the first read is at 1.0 ms and the time
    // goes on from one call to the next.
    const auto see = [&](int32_t status, int times) {
        for (int i = 0; i < times; ++i) watch.see(ms += 1.0, status);
    };
    see(MoveRoomBit | StatusEngagedBit, 10);
    see(0xFF, 1); // one odd byte is a glitch
    see(MoveRoomBit, 5);
    // By now 16 reads have passed, so this silence starts at 17 ms, the time expected of the
    // restart below. The lone 0xFF at 11 ms leaves no warning.
    see(0xFF, 20); // 20 ms silent, then back: a restart
    see(MoveRoomBit, 5);
    see(MoveRoomBit | StatusFaultBit, 3);
    see(0xFF, 300); // gone to the end
    const RunWarnings w = watch.warnings();
    EXPECT_EQ(kinds(w), (std::vector<WarningKind>{WarningKind::DriveReset, WarningKind::DriveLost}));
    EXPECT_EQ(w.all()[0].atMs, 17.0);
    EXPECT_EQ(w.all()[1].detail, "300 status reads of 255");
    // The fault bit comes at 42 ms, after 41 earlier reads. The reads of 0xFF at 11 ms and from 17
    // ms on must not be taken for a fault, though they have every bit of the byte set.
    ASSERT_TRUE(watch.faultSeenAtMs());
    EXPECT_EQ(*watch.faultSeenAtMs(), 42.0);
}

// The model register read once per 10 ms feed: a stretch that names no
// model or another one is a garble, spanning from the last true read before
// it to the first after it; reads of the idle line are left to the status
// bytes and the error reads (a drive gone or restarting).
TEST(ModelWatch, WrongModelReadsAreAGarbleFromTheLastTrueReadToTheNext)
{
    // Times follow from the position in the list. In "garbled for a while" the reads at 30, 40 and
    // 50 ms are wrong, so the span runs from the true read at 20 to the one at 60. Without a true
    // read before it a span starts at 0, and without one after it at the run's end. An idle read
    // neither splits a stretch nor adds to its count, and a true read between two stretches bounds
    // both.
    const struct Case {
        const char* name;
        int32_t expected;             // found before the run (0: nobody looked)
        std::vector<int32_t> reads;   // 10 ms apart, from 10 ms
        std::vector<RunWarning> want; // the detail's start only
    } cases[] = {
        {"sound", 6301, {6301, 6301, 6301, 6301}, {}},
        {"idle line: gone or restarting", 6301, {6301, -1, -1, 0, 6301, -1}, {}},
        {"garbled for a while",
         6301,
         {6301, 6301, 12602, 12602, 12602, 6301, 6301},
         {{WarningKind::Garbled, 20, 60, "3 model register reads not 6301 (the first 12602) from 30.0 ms, then"}}},
        {"another known drive", 6301, {6301, 6302, 6301}, {{WarningKind::Garbled, 10, 30, "1 model register"}}},
        {"garbled through an idle read, then to the end",
         6301,
         {6301, 12602, -1, 12603},
         {{WarningKind::Garbled, 10, 100,
           "2 model register reads not 6301 (the first 12602) from 20.0 ms, to the end"}}},
        {"garbled from the start, nobody looked before",
         0,
         {12602, 12602, 6301, 6301},
         {{WarningKind::Garbled, 0, 30, "2 model register reads"}}},
        {"two stretches",
         6301,
         {6301, 99, 6301, 99, 6301},
         {{WarningKind::Garbled, 10, 30, "1 model"}, {WarningKind::Garbled, 30, 50, "1 model"}}},
    };
    for (const Case& c : cases) {
        ModelWatch watch(c.expected);
        double ms = 0;
        for (int32_t model : c.reads) watch.see(ms += 10, model);
        // 100 is the end of the run in ms, which closes a stretch that is still open.
        const RunWarnings w = watch.warnings(100);
        // Fatal on a mismatch, because the loop below indexes both lists by the same number.
        ASSERT_EQ(w.all().size(), c.want.size()) << c.name << ": " << warningsLine(w);
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(w.all()[i].kind, c.want[i].kind) << c.name;
            EXPECT_EQ(w.all()[i].atMs, c.want[i].atMs) << c.name;
            EXPECT_EQ(w.all()[i].untilMs, c.want[i].untilMs) << c.name;
            // rfind with position 0 matches only at the start, so this is a prefix test.
            EXPECT_EQ(w.all()[i].detail.rfind(c.want[i].detail, 0), 0u) << c.name << ": " << w.all()[i].detail;
            // Five ms after the last true read is still before the first wrong one. Those reads
            // are left out too, since nothing shows when the garbling began.
            EXPECT_TRUE(w.readInvalidAt(c.want[i].atMs + 5)) << c.name << ": the reads in between are left out";
        }
        EXPECT_EQ(w.figuresUntrusted(), !c.want.empty()) << c.name;
    }
}

TEST(DriveChecks, TheEndOfARunSaysWhetherTheDriveIsStillThereAndSound)
{
    const DriveAtStart calm{{}, 0};
    // The fault flags are active low: the full mask means no fault, and a cleared bit is a trip.
    // The last two numbers are the peak current and the limit; a value of 5 reads as 1.0 A in the
    // texts.
    const DriveAtEnd sound{6301, MoveRoomBit | StatusEngagedBit, FaultFlagsMask, 2, 5};
    struct Case {
        const char* name;
        DriveAtStart start;
        DriveAtEnd end;
        std::vector<WarningKind> expected;
        std::string firstDetail;
    };
    // Every variant starts as a copy of the sound end and changes one field, so the warning can
    // only come from that field.
    DriveAtEnd gone = sound, garbled = sound, other = sound, tripped = sound, limited = sound;
    gone.model = -1;
    garbled.model = 12602;
    other.model = 6302;
    tripped.faults = FaultFlagsMask & ~(FaultFollowingError | FaultOverCurrent);
    limited.peakCurrent = 5;
    // A model that is merely unknown, 12602, is reported by itself, while 6302, another known
    // drive, is set against the 6301 found before. A peak that already stood at 5 before the run
    // gives no warning, because the run did not cause it.
    const Case cases[] = {
        {"sound", calm, sound, {}, ""},
        {"gone", calm, gone, {WarningKind::DriveLost}, "no drive answered at the end (model register -1)"},
        {"garbled", calm, garbled, {WarningKind::Garbled}, "the model register read 12602 at the end"},
        {"another drive", calm, other, {WarningKind::Garbled}, "the model register read 6302 at the end, 6301 before"},
        {"tripped", calm, tripped, {WarningKind::Tripped}, "Following Error trip, Over-Current condition"},
        {"limit reached", calm, limited, {WarningKind::CurrentLimit}, "peak 1.0 A, limit 1.0 A"},
        {"limit reached before the run", {{}, 5}, limited, {}, ""},
    };
    for (const Case& c : cases) {
        const RunWarnings w = endWarnings(c.start, c.end, 6301, 300.0);
        EXPECT_EQ(kinds(w), c.expected) << c.name;
        if (!c.expected.empty()) {
            EXPECT_EQ(w.all()[0].detail, c.firstDetail) << c.name;
            EXPECT_EQ(w.all()[0].atMs, 300.0) << c.name;
        }
    }
    // From when the status showed it to the end, where the flags are still down.
    const RunWarning trip = endWarnings(calm, tripped, 6301, 300.0, 12.5).all().at(0);
    // The optional last argument, 12.5, is when the trip was first seen. It replaces the end time
    // as the start of the span and clears the end check mark.
    EXPECT_EQ(trip.atMs, 12.5);
    EXPECT_EQ(trip.untilMs, 300.0);
    EXPECT_FALSE(trip.atEndCheck);
    EXPECT_EQ(warningText(trip), "tripped at 12.5 ms: Following Error trip, Over-Current condition");
}

// What only the check after the run saw is not dated by that check's time:
// a trip with no earlier sign, and the current limit (its peak register is
// read at the end alone).
TEST(DriveChecks, WhatOnlyTheEndCheckSawSaysSo)
{
    // Two findings in one end state: the over-current flag is down and the peak of 5 equals the
    // limit of 5.
    const DriveAtEnd end{6301, MoveRoomBit | StatusEngagedBit, FaultFlagsMask & ~FaultOverCurrent, 5, 5};
    const RunWarnings w = endWarnings({{}, 0}, end, 6301, 446.6);
    ASSERT_EQ(w.all().size(), 2u);
    for (const RunWarning& one : w.all()) EXPECT_TRUE(one.atEndCheck) << warningTitle(one.kind);
    // The text must not show 446.6 ms, which is only when the check looked, not when either thing
    // happened.
    EXPECT_EQ(warningsLine(w), "Warnings: tripped, seen at the end check: Over-Current condition; current limit "
                               "reached, seen at the end check: peak 1.0 A, limit 1.0 A");
}

// A following error trip shows in the samples: the first beyond the threshold.
TEST(DriveChecks, AFollowingErrorTripIsDatedByTheFirstSampleBeyondTheThreshold)
{
    const std::vector<double> times{0.3, 0.6, 0.9, 1.2, 1.5};
    // The sign does not matter but the threshold must be exceeded: 100 is not beyond 100, -101 is,
    // so the trip is dated 0.9 ms. With a threshold of 400 the sample of 400 does not pass it
    // either.
    const std::vector<int32_t> errors{90, 100, -101, 400, 20};
    const DriveAtEnd tripped{6301, StatusFaultBit, FaultFlagsMask & ~FaultFollowingError, 0, 5, TripSetting{true, 100}};
    struct Case {
        const char* name;
        int32_t faults;
        std::optional<TripSetting> trip;
        std::optional<double> seenAt;
    };
    // A date needs all of these: the following error flag down, the setting read and switched on,
    // and a sample beyond it. Otherwise the result stays empty, and the trip is left to the end
    // check.
    const Case cases[] = {
        {"beyond 100 at the third sample", tripped.faults, TripSetting{true, 100}, 0.9},
        {"a threshold no sample passed", tripped.faults, TripSetting{true, 400}, std::nullopt},
        {"the trip off: something else", tripped.faults, TripSetting{false, 100}, std::nullopt},
        {"tripped on over-current", FaultFlagsMask & ~FaultOverCurrent, TripSetting{true, 100}, std::nullopt},
        {"the setting not read", tripped.faults, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveAtEnd end = tripped;
        end.faults = c.faults;
        end.trip = c.trip;
        EXPECT_EQ(followingErrorTripSeenAt(end, times, errors), c.seenAt);
    }
    // Passes the date on as endWarnings expects it. The entry is copied out because the
    // RunWarnings is a temporary that ends with this statement.
    const RunWarning dated =
        endWarnings({{}, 0}, tripped, 6301, 446.6, followingErrorTripSeenAt(tripped, times, errors)).all().at(0);
    EXPECT_EQ(warningText(dated), "tripped at 0.9 ms: Following Error trip");
    EXPECT_EQ(dated.untilMs, 446.6);
}

// At rest is not moving, whatever error the axis stands with: gravity or
// friction may hold one, and the run's figures then measure from it.
TEST(DriveChecks, AtRestMeansNeitherTheErrorNorThePositionChanges)
{
    struct Case {
        const char* name;
        std::vector<AxisStill> looks; // error, position
        bool atRest;
        int32_t standing;
        std::string detail;
    };
    // Every look counts, not just the first and the last: errors of 11, 14, 11 end where they
    // began and still mean moving. A change of one count passes as dither. The size of the error
    // plays no part, so -2700 is at rest if it holds. With no look taken, the axis passes as at
    // rest with no standing error.
    const Case cases[] = {
        {"still at zero", {{0, 500}, {0, 500}, {0, 500}}, true, 0, ""},
        {"a standing error held by gravity", {{41, 500}, {41, 500}, {41, 500}}, true, 41, ""},
        {"a large standing error", {{-2700, 9}, {-2700, 9}, {-2700, 9}}, true, -2700, ""},
        {"a count of dither", {{40, 500}, {41, 501}, {40, 500}}, true, 40, ""},
        {"the error falling",
         {{400, 500}, {380, 520}, {350, 550}},
         false,
         0,
         "moving: following error 400 to 350, position 500 to 550 over 3 looks a servo loop apart"},
        {"the error changing, position still",
         {{11, 0}, {14, 0}, {11, 0}},
         false,
         0,
         "moving: following error 11 to 11, position 0 to 0 over 3 looks a servo loop apart"},
        {"moving on at a steady error",
         {{20, 100}, {20, 120}, {20, 140}},
         false,
         0,
         "moving: following error 20 to 20, position 100 to 140 over 3 looks a servo loop apart"},
        {"no look taken", {}, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DriveAtStart start{c.looks, 0};
        EXPECT_EQ(atRest(start), c.atRest);
        EXPECT_EQ(standingError(start), c.standing);
        const RunWarnings w = startWarnings(start);
        EXPECT_EQ(kinds(w), c.atRest ? std::vector<WarningKind>{} : std::vector<WarningKind>{WarningKind::NotAtRest});
        // The detail quotes the first and last looks, and is compared only for the moving cases,
        // which are the ones that raise a warning.
        if (!c.atRest) {
            EXPECT_EQ(w.all().at(0).detail, c.detail);
        }
    }
}

TEST(RunWarnings, TextsForTheWindowsFilesAndScripts)
{
    RunWarnings w;
    EXPECT_EQ(warningsMark(w), "");
    EXPECT_EQ(warningsCell(w), "");
    EXPECT_EQ(warningsLine(w), "");
    w.add(WarningKind::SamplingGaps, 1.5, "3 over 0.87 ms");
    EXPECT_EQ(warningsMark(w), "!");
    // A lost drive raises the mark from one sign to two, whatever was added before it. The fourth
    // argument is the end of the span and does not appear in the text.
    w.add(WarningKind::DriveLost, 97.64, "868 reads of -1", 400.0);
    w.add(WarningKind::DriveLost, 400.0, "no drive answered at the end");
    EXPECT_EQ(warningsMark(w), "!!");
    // The cell names each kind once, though two lost drive entries are held; the line below still
    // gives all three, in the order they were added.
    EXPECT_EQ(warningsCell(w), "sampling gaps, drive lost");
    EXPECT_EQ(warningText(w.all()[1]), "drive lost at 97.6 ms: 868 reads of -1");
    EXPECT_EQ(warningsLine(w), "Warnings: sampling gaps at 1.5 ms: 3 over 0.87 ms; drive lost at 97.6 ms: 868 reads of "
                               "-1; drive lost at 400.0 ms: no drive answered at the end");
    // A key must lead back to its own kind, so that what was written with warningKey can be read
    // again. A new kind needs its place in this list to be covered.
    for (WarningKind k : {WarningKind::DriveLost, WarningKind::Garbled, WarningKind::DriveReset, WarningKind::Tripped,
                          WarningKind::Underrun, WarningKind::SamplingGaps, WarningKind::NotAtRest,
                          WarningKind::CurrentLimit, WarningKind::NormalScheduling})
        EXPECT_EQ(warningKindFromKey(warningKey(k)), k) << warningKey(k);
    EXPECT_FALSE(warningKindFromKey("frobbed"));
}

} // namespace
