#pragma once
#include <cstdint>

namespace zephan {

// Where a control of the panel sends a value for its register: the session's
// one write path, which decides whether it goes out (nothing while a reload
// is pending) and notes it as unsaved. Plain, so the rules that write stay
// testable without widgets. True when the value was written.
class RegisterWrite {
public:
    virtual bool writeRegister(int32_t reg, int32_t value) = 0;

protected:
    ~RegisterWrite() = default;
};

} // namespace zephan
