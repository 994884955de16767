#pragma once
// The median of the latest values added: how long a call on the link
// usually takes, against which a call the machine held up stands out.
#include <array>
#include <cstddef>

namespace zephan::freqresp {

class RecentMedian {
public:
    void add(double value);
    // NaN before the first value.
    double median() const;

private:
    static constexpr size_t Kept = 31;
    std::array<double, Kept> values_{};
    size_t count_ = 0;
    size_t next_ = 0;
};

} // namespace zephan::freqresp
