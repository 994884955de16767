#pragma once
#include <cstdint>

namespace zephan {

// What a profile recording reads of the drive besides the stream: the
// following error (register 40) and the encoder position (register 72).
class ProfileProbe {
public:
    virtual ~ProfileProbe() = default;
    virtual int32_t readFollowingError() = 0;
    virtual int32_t readPosition() = 0;
};

} // namespace zephan
