/*
 * Collects a run's warnings in the order they were added, answers questions about them, and words
 * them for people and for files. Each kind's key, title and trust come from one table, so the
 * writers and the key lookup cannot disagree. Both add overloads end in the same one, which puts
 * the time span in order.
 */
#include "warnings/RunWarnings.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zephan {

namespace {

// In place of a time, for a warning the run itself could not date.
constexpr std::string_view EndCheckWords = ", seen at the end check";

struct KindNames {
    WarningKind kind;
    std::string_view key;
    std::string_view title;
    bool untrusted; // the figures of a run with it cannot be trusted
};

// names() relies on finding every kind here, so a new WarningKind needs a row and a larger array
// size. The keys are written out by warningFileWords, and changing one stops warningKindFromKey
// from recognising text that holds the old key.
constexpr std::array<KindNames, 9> Kinds = {{
    {WarningKind::DriveLost, "drive_lost", "drive lost", true},
    {WarningKind::Garbled, "garbled", "garbled", true},
    {WarningKind::DriveReset, "drive_reset", "drive reset itself", true},
    {WarningKind::Tripped, "tripped", "tripped", true},
    {WarningKind::Underrun, "underrun", "buffer underrun", false},
    {WarningKind::SamplingGaps, "sampling_gaps", "sampling gaps", false},
    {WarningKind::NotAtRest, "not_at_rest", "not at rest at the start", false},
    {WarningKind::CurrentLimit, "current_limit", "current limit reached", false},
    {WarningKind::NormalScheduling, "normal_scheduling", "normal scheduling", false},
}};

const KindNames& names(WarningKind kind)
{
    return *std::find_if(Kinds.begin(), Kinds.end(), [&](const KindNames& k) { return k.kind == kind; });
}

// Where the drive did not answer truly, its reads are not the drive's.
bool spansBadReads(WarningKind kind)
{
    // Tripped is left out although its figures are untrusted too: a tripped drive still answers,
    // so its reads remain its own.
    return kind == WarningKind::DriveLost || kind == WarningKind::Garbled || kind == WarningKind::DriveReset;
}

} // namespace

void RunWarnings::add(RunWarning warning)
{
    // A span never ends before it begins: 50 to 40 becomes 50 to 50. readInvalidAt then always
    // covers at least the warning's own moment.
    warning.untilMs = std::max(warning.untilMs, warning.atMs);
    warnings_.push_back(std::move(warning));
}

void RunWarnings::add(WarningKind kind, double atMs, std::string detail, std::optional<double> untilMs)
{
    add(RunWarning{kind, atMs, untilMs.value_or(atMs), std::move(detail)});
}

void RunWarnings::append(const RunWarnings& other)
{
    for (const RunWarning& w : other.all()) add(w);
}

bool RunWarnings::has(WarningKind kind) const
{
    return std::any_of(warnings_.begin(), warnings_.end(), [&](const RunWarning& w) { return w.kind == kind; });
}

bool RunWarnings::figuresUntrusted() const
{
    return std::any_of(warnings_.begin(), warnings_.end(), [](const RunWarning& w) { return untrustedKind(w.kind); });
}

bool RunWarnings::readInvalidAt(double ms) const
{
    // Both ends belong to the span: a drive lost from 100 to 140 ms makes the reads at 100 and at
    // 140 invalid.
    return std::any_of(warnings_.begin(), warnings_.end(),
                       [&](const RunWarning& w) { return spansBadReads(w.kind) && ms >= w.atMs && ms <= w.untilMs; });
}

std::string_view warningKey(WarningKind kind) { return names(kind).key; }
std::string_view warningTitle(WarningKind kind) { return names(kind).title; }
bool untrustedKind(WarningKind kind) { return names(kind).untrusted; }

std::optional<WarningKind> warningKindFromKey(std::string_view key)
{
    // The match is exact, case included, and titles are not accepted: "drive_lost" is found,
    // "drive lost" is not.
    for (const KindNames& k : Kinds)
        if (k.key == key) return k.kind;
    return std::nullopt;
}

std::string warningText(const RunWarning& w)
{
    char when[64];
    std::snprintf(when, sizeof when, " at %.1f ms", w.atMs);
    std::string text = std::string(warningTitle(w.kind)) + (w.atEndCheck ? std::string(EndCheckWords) : when);
    return w.detail.empty() ? text : text + ": " + w.detail;
}

std::string warningFileWords(const RunWarning& w)
{
    char times[96];
    std::snprintf(times, sizeof times, " at_ms=%.4f until_ms=%.4f", w.atMs, w.untilMs);
    // The detail goes last because it is unquoted and may hold spaces and commas; everything after
    // "detail=" belongs to it.
    return "kind=" + std::string(warningKey(w.kind)) + times + (w.atEndCheck ? " seen=end_check" : "") +
           " detail=" + w.detail;
}

std::string warningsLine(const RunWarnings& warnings)
{
    std::string line;
    // The heading comes with the first warning, so a run without warnings gives an empty line.
    for (const RunWarning& w : warnings.all()) line += (line.empty() ? "Warnings: " : "; ") + warningText(w);
    return line;
}

std::string warningsCell(const RunWarnings& warnings)
{
    // The views point into the constant table, so they stay valid. Titles keep the order of first
    // appearance: garbled, tripped, garbled gives "garbled, tripped".
    std::vector<std::string_view> titles;
    for (const RunWarning& w : warnings.all())
        if (std::find(titles.begin(), titles.end(), warningTitle(w.kind)) == titles.end())
            titles.push_back(warningTitle(w.kind));
    std::string cell;
    for (std::string_view t : titles) cell += (cell.empty() ? "" : ", ") + std::string(t);
    return cell;
}

std::string warningsMark(const RunWarnings& warnings)
{
    // One untrusted kind is enough for the stronger mark, whatever else is present.
    if (warnings.figuresUntrusted()) return "!!";
    return warnings.any() ? "!" : "";
}

} // namespace zephan
