#pragma once
// What went wrong in a run, as its record carries it: each warning a kind,
// when it began (ms into the run), when it ended where it spans a while, and
// what was seen. Plain data, shared by every kind of run, its files, the
// windows and zephanctl.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephan {

enum class WarningKind {
    DriveLost,        // reads of the idle line, a model register that names no drive
    Garbled,          // a model register that names no model, reads of 0 in a row
    DriveReset,       // the drive stopped answering for a moment, as it does when it restarts
    Tripped,          // fault flags down (register 23) or the status's fault bit
    Underrun,         // the move buffer ran dry while moves remained
    SamplingGaps,     // reads further apart than 3 x the nominal period
    NotAtRest,        // the axis had a following error when the run began
    CurrentLimit,     // the motor current reached the current limit
    NormalScheduling, // the run's worker did not get real-time scheduling: reads may come late
};

struct RunWarning {
    WarningKind kind = WarningKind::DriveLost;
    double atMs = 0;    // when it was first seen, ms into the run
    double untilMs = 0; // the end of what it spans; atMs for a moment
    std::string detail; // what was seen, in words ("412 reads of -1")
    // Seen only by the check after the run, which nothing during the run
    // dates: atMs is the check's time, not the event's.
    bool atEndCheck = false;

    bool operator==(const RunWarning&) const = default;
};

class RunWarnings {
public:
    // One more warning; a kind may come more than once (two stretches).
    void add(RunWarning warning);
    void add(WarningKind kind, double atMs, std::string detail, std::optional<double> untilMs = std::nullopt);
    void append(const RunWarnings& other);

    const std::vector<RunWarning>& all() const { return warnings_; }
    bool any() const { return !warnings_.empty(); }
    bool has(WarningKind kind) const;
    // The drive was lost, garbled, tripped or restarted: the run's figures cannot be trusted.
    bool figuresUntrusted() const;
    // Whether a read at `ms` fell where the drive did not answer truly.
    bool readInvalidAt(double ms) const;

    bool operator==(const RunWarnings&) const = default;

private:
    std::vector<RunWarning> warnings_;
};

// Stable names for files and JSON ("drive_lost"), and the kind of one.
std::string_view warningKey(WarningKind kind);
std::optional<WarningKind> warningKindFromKey(std::string_view key);
// For people: "drive lost".
std::string_view warningTitle(WarningKind kind);
bool untrustedKind(WarningKind kind);

// "drive lost at 13.2 ms: 412 reads of -1"; one seen only by the check
// after the run: "current limit reached, seen at the end check: peak 2.0 A, ..."
std::string warningText(const RunWarning& warning);
// The closing message: "Warnings: drive lost at 13.2 ms: 412 reads of -1; ..."; empty without warnings.
std::string warningsLine(const RunWarnings& warnings);
// The table's cell: the titles, "drive lost, sampling gaps"; empty without warnings.
std::string warningsCell(const RunWarnings& warnings);
// The mark before a run's name: "!!" when its figures cannot be trusted, "!" for other warnings, else empty.
std::string warningsMark(const RunWarnings& warnings);
// A warning's words in a file's header: "kind=drive_lost at_ms=13.2000 until_ms=20.1000 detail=412 reads of -1"
// (the detail to the end of the line), with "seen=end_check" before the
// detail for one seen only by the check after the run.
std::string warningFileWords(const RunWarning& warning);

// What a figure the run does not have shows as.
inline constexpr std::string_view NoFigureText = "n/a";

} // namespace zephan
