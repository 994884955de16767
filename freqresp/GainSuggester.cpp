/*
 * Searches integer gains for the highest crossover that keeps the limits. For each Kd index it
 * finds the largest passing Kp at a range of Kd values, refines Kd around the best pair, then
 * tries to add a Ki; the sets found are compared across indices at the end. All trials share one
 * design plant, and each failed one is tallied by the limit it missed, which names the binding
 * limit when no set passes.
 */
#include "freqresp/GainSuggester.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace zephan::freqresp {

namespace {

constexpr int32_t LargestGain = 32767; // the registers' range
constexpr int KpGrid = 20;
constexpr int KdGrid = 16;
constexpr int KdRefine = 8;
constexpr int KiGrid = 12;

// Integers from `from` to `to` evenly on a log axis, without repeats.
std::vector<int32_t> logIntegers(int32_t from, int32_t to, int count)
{
    // The set drops values that round to the same integer, so fewer than count may come back: 1 to
    // 100 in 5 points gives 1, 3, 10, 32, 100, but 1 to 3 can give three at most.
    std::set<int32_t> values;
    if (to < from) return {};
    for (int i = 0; i < count; ++i) {
        const double v = count == 1 ? to : from * std::pow(double(to) / from, double(i) / (count - 1));
        values.insert(std::clamp(int32_t(std::lround(v)), from, to));
    }
    return {values.begin(), values.end()};
}

struct Candidate {
    DriveGains gains;
    GainAssessment assessment;
    // Candidates are ranked by the crossover on the model, not the one on the design plant.
    double crossoverHz() const { return assessment.model.crossoverHz.value_or(0.0); }
};

class Search {
public:
    Search(const LoopUnderDesign& loop, const SuggestionLimits& limits)
        : loop_(loop), plant_(designPlant(loop)), limits_(limits),
          capCounts_(int32_t(std::floor(limits.maxNoiseGain * PidOutputFullScale)))
    {
    }

    const DesignPlant& plant() const { return plant_; }
    // How often each limit was the one that ruled gains out.
    const std::array<int, 10>& misses() const { return misses_; }

    GainAssessment assess(const DriveGains& g) const
    {
        GainAssessment a = assessGains(g, loop_, plant_, limits_);
        // The tally is indexed by the value of Limit, so misses_ needs an entry for each
        // enumerator.
        if (!a.meets) ++misses_[size_t(a.binding)];
        return a;
    }

    int32_t largestKd() const { return std::min(LargestGain, capCounts_ / 2); }

    // The largest Kp meeting the limits at this Kd: scanned from the top
    // down on a log grid, then bisected up to the next value that fails.
    std::optional<Candidate> highestKp(DriveGains g) const
    {
        // Kp + 2 Kd has to stay within capCounts_: of 300 counts, a Kd of 100 leaves Kp at most
        // 100, and a Kd of 150 leaves nothing, so the grid is empty and there is no candidate.
        const int32_t top = std::min(LargestGain, capCounts_ - 2 * g.kd);
        const std::vector<int32_t> grid = logIntegers(1, top, KpGrid);
        for (size_t i = grid.size(); i-- > 0;) {
            g.kp = grid[i];
            GainAssessment a = assess(g);
            if (!a.meets) continue;
            Candidate best{g, a};
            // Through the bisection ok is a Kp that passed, and fail one that did not, or top + 1,
            // which is never tried. From 10 and 14: 12 passes, 13 fails, and 12 is the result.
            int32_t ok = grid[i], fail = i + 1 < grid.size() ? grid[i + 1] : top + 1;
            while (fail - ok > 1) {
                g.kp = ok + (fail - ok) / 2;
                a = assess(g);
                if (a.meets)
                    ok = g.kp, best = {g, a};
                else
                    fail = g.kp;
            }
            return best;
        }
        return std::nullopt;
    }

    std::optional<Candidate> bestAtKdIndex(int32_t kdIndex) const
    {
        std::optional<Candidate> best;
        auto consider = [&](int32_t kd) {
            auto c = highestKp({0, 0, kd, kdIndex});
            if (c && (!best || c->crossoverHz() > best->crossoverHz())) best = c;
        };
        std::vector<int32_t> kds = logIntegers(1, std::max(1, largestKd()), KdGrid);
        kds.insert(kds.begin(), 0);
        for (int32_t kd : kds) consider(kd);
        if (!best) return best;
        // Finer between the neighbours of the best grid value.
        const auto at = std::find(kds.begin(), kds.end(), best->gains.kd);
        const int32_t lo = at == kds.begin() ? 0 : *(at - 1);
        const int32_t hi = at + 1 == kds.end() ? *at : *(at + 1);
        // Between 10 and 28 this tries 12, 14 and so on up to 26. In a narrow gap values repeat,
        // which does no more than cost time, as an equal crossover does not replace the best.
        for (int i = 1; i <= KdRefine; ++i) consider(lo + int32_t(std::lround(double(hi - lo) * i / (KdRefine + 1))));
        return best;
    }

    // The largest Ki (from a quarter of Kp down) that keeps the limits.
    std::optional<Candidate> withIntegral(const DriveGains& g) const
    {
        // Only these grid values are tried, with no bisection after. A Kp of 400 gives a grid up
        // to 100; below 8 only a Ki of 1 is left.
        const std::vector<int32_t> grid = logIntegers(1, std::max(1, g.kp / 4), KiGrid);
        for (size_t i = grid.size(); i-- > 0;) {
            DriveGains withKi = g;
            withKi.ki = grid[i];
            GainAssessment a = assess(withKi);
            if (a.meets) return Candidate{withKi, a};
        }
        return std::nullopt;
    }

private:
    const LoopUnderDesign& loop_;
    DesignPlant plant_;
    const SuggestionLimits& limits_;
    int32_t capCounts_;
    mutable std::array<int, 10> misses_{};
};

} // namespace

GainSuggestions suggestGains(const LoopUnderDesign& loop, const SuggestionLimits& limits)
{
    if (const std::string why = suggestionLimitsProblem(limits); !why.empty()) throw std::invalid_argument(why);
    const Search search(loop, limits);
    GainSuggestions out;
    for (int32_t kdIndex = 0; kdIndex <= MaxKdIndex; ++kdIndex) {
        const auto c = search.bestAtKdIndex(kdIndex);
        if (!c) continue;
        GainSuggestion s{c->gains, c->assessment, std::nullopt, std::nullopt};
        if (const auto i = search.withIntegral(c->gains))
            s.withIntegral = i->gains, s.integralAssessment = i->assessment;
        out.perKdIndex[size_t(kdIndex)] = std::move(s);
    }
    // The highest crossover; of those the data cannot tell from it, the one
    // with the most room under the |S| ceiling.
    double highestHz = 0.0;
    for (const auto& s : out.perKdIndex)
        if (s) highestHz = std::max(highestHz, s->crossoverHz());
    // With the highest at 100 Hz, sets from 95 Hz up compete: 96 Hz with a safe peak of 3.2 dB
    // beats 100 Hz with 4.1 dB. Equal peaks keep the lower Kd index.
    for (const auto& s : out.perKdIndex)
        if (s && s->crossoverHz() >= (1.0 - UndecidedCrossoverShare) * highestHz &&
            (!out.best || s->assessment.safe.peakSensitivityDb < out.best->assessment.safe.peakSensitivityDb))
            out.best = s;
    if (!out.best) {
        const auto& misses = search.misses();
        // On a tie the earlier enumerator wins; if the noise cap left no gains to try, the tally
        // is all zeros and this gives Limit::None.
        out.binding = Limit(std::max_element(misses.begin(), misses.end()) - misses.begin());
        out.cause = plantDoubt(search.plant());
    }
    return out;
}

} // namespace zephan::freqresp
