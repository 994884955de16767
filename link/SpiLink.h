#pragma once
#include <cstdint>
#include <string>

namespace zephan {

// The program's view of the link library: every drive access of every window
// is one of these calls, and each call is one framed transaction on the wire.
// The real implementation binds libKelvaSPI.so by name (app/); tests use fakes.
class SpiLink {
public:
    virtual ~SpiLink() = default;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual int32_t read(int32_t axis, int32_t reg) = 0;
    virtual void write(int32_t axis, int32_t reg, int32_t value) = 0;
    // Why the port behind the link could not be used at the last open (the
    // port driver's text naming the device, the reason and the fix); empty
    // when it opened, or when the link cannot tell.
    virtual std::string portOpenError() const { return {}; }
    // What failed as the port closed at the last close (the bench's state
    // not saved); empty when all went well, or when the link cannot tell.
    virtual std::string portCloseError() const { return {}; }
};

} // namespace zephan
