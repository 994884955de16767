#pragma once
// The words of a run's header line in the workbenches' files,
// "# run=1 started=2026-12-16T02:40:11.123Z axis=4 ...": times, numbers, and
// the gains and settings a run had in force, written and read in one place;
// and a warning's words as warningFileWords writes them.
#include "drive/TuningSnapshot.h"
#include "warnings/RunWarnings.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace zephan {

// UTC with milliseconds: "2026-12-16T02:40:11.123Z".
std::string isoTime(std::chrono::system_clock::time_point t);
std::optional<std::chrono::system_clock::time_point> parseIsoTime(const std::string& text);

// The whole text as one number of type T (finite, for a floating type).
template <typename T>
std::optional<T> parseNumber(std::string_view text)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The key=value words of a header line, taken one by one; the first problem
// met is kept, and words left over once all are taken are unknown.
class HeaderWords {
public:
    // `words` without the leading "# ".
    explicit HeaderWords(std::string_view words);

    template <typename T>
    bool take(std::string_view key, T& out, bool required)
    {
        const auto text = takeText(key, required);
        if (!text) return false;
        const auto value = parseNumber<T>(*text);
        if (!value)
            fail("\"" + std::string(key) +
                 (std::is_integral_v<T> ? "\" is not a whole number: " : "\" is not a number: ") + *text);
        if (value) out = *value;
        return value.has_value();
    }
    std::optional<std::string> takeText(std::string_view key, bool required);
    bool takeTime(std::string_view key, std::chrono::system_clock::time_point& out, bool required);
    // The gains and limits (all or none), the loop timing and the trip setting.
    std::optional<TuningSnapshot> takeTuning();

    void fail(const std::string& problem);
    // The first problem, or an unknown word; empty when the line was sound.
    std::string problem() const;

private:
    std::map<std::string, std::string, std::less<>> fields_;
    std::string problem_;
};

// " revision=2 kp=100 ... interpolation=4 trip=on trip_threshold=1000", or
// nothing without gains.
std::string tuningWords(const std::optional<TuningSnapshot>& tuning);

// "kind=drive_lost at_ms=13.2000 until_ms=20.1000 detail=412 reads of -1",
// maybe with "seen=end_check" before the detail (warningFileWords), into
// `warning`; empty when it was read, else what is wrong.
std::string readWarningWords(std::string_view words, RunWarning& warning);

} // namespace zephan
