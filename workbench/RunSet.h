#pragma once
// The runs a workbench shows: at most MaxShownRuns, oldest first, each with a
// number and a colour slot it keeps while it is shown, and at most one marked
// as the baseline the others are compared with. A new run that needs room
// pushes out the oldest run that is not the baseline: the baseline stays
// until the user removes it or marks another.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace zephan {

inline constexpr int MaxShownRuns = 8;

// Shown: a run with the members `int number` and `int colourSlot`.
template <typename Shown>
class RunSet {
public:
    // Appends the run as the newest with the next number and a free colour;
    // returns the numbers of the runs that made room for it, oldest first.
    std::vector<int> add(Shown run)
    {
        std::vector<int> dropped;
        while (static_cast<int>(runs_.size()) >= MaxShownRuns) {
            const auto oldest =
                std::find_if(runs_.begin(), runs_.end(), [&](const Shown& r) { return r.number != baseline_; });
            dropped.push_back(oldest->number);
            runs_.erase(oldest);
        }
        std::array<bool, MaxShownRuns> taken{};
        for (const Shown& r : runs_) taken[size_t(r.colourSlot)] = true;
        run.colourSlot = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
        run.number = nextNumber_++;
        runs_.push_back(std::move(run));
        return dropped;
    }

    void remove(int number)
    {
        std::erase_if(runs_, [&](const Shown& r) { return r.number == number; });
        if (baseline_ == number) baseline_.reset();
    }

    void clear()
    {
        runs_.clear();
        baseline_.reset();
    }

    // Only a shown run can be the baseline; anything else clears it.
    void setBaseline(std::optional<int> number) { baseline_ = number && find(*number) ? number : std::nullopt; }
    const Shown* baseline() const { return baseline_ ? find(*baseline_) : nullptr; }

    const std::vector<Shown>& runs() const { return runs_; }
    const Shown* find(int number) const
    {
        const auto it = std::find_if(runs_.begin(), runs_.end(), [&](const Shown& r) { return r.number == number; });
        return it == runs_.end() ? nullptr : &*it;
    }

protected:
    std::vector<Shown>& mutableRuns() { return runs_; }

private:
    std::vector<Shown> runs_;
    std::optional<int> baseline_;
    int nextNumber_ = 1;
};

} // namespace zephan
