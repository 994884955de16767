#pragma once
#include "link/SpiLink.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zephan {

// The real link: libKelvaSPI.so, loaded by name and its routines bound by
// name, each at its first call. The program finds the library beside itself
// through its RUNPATH ($ORIGIN); an in-process test either gives the
// executable the same RUNPATH (BUILD_RPATH ${ZEPHAN_OUTPUT_DIR}) or passes
// the library's path.
//
// When the library or one of the routines cannot be found, `onMissing` is
// called once with a text naming what is missing. The program's handler
// reports it and ends; should a handler return, the link stays inert: reads
// give 0 (no drive) and nothing is written.
class KelvaSpiLibrary final : public SpiLink {
public:
    using MissingHandler = std::function<void(const std::string& what)>;

    static constexpr const char* DefaultName = "libKelvaSPI.so";

    explicit KelvaSpiLibrary(MissingHandler onMissing, std::string library = DefaultName);
    ~KelvaSpiLibrary() override;
    KelvaSpiLibrary(const KelvaSpiLibrary&) = delete;
    KelvaSpiLibrary& operator=(const KelvaSpiLibrary&) = delete;

    void open() override;
    void close() override;
    int32_t read(int32_t axis, int32_t reg) override;
    void write(int32_t axis, int32_t reg, int32_t value) override;
    // From the port driver libKelvaSPI.so loaded (libkelvaport.so), read at
    // each open; a driver without the routine tells nothing.
    std::string portOpenError() const override { return portOpenError_; }
    std::string portCloseError() const override { return portCloseError_; }

private:
    // A routine bound on first use; `tried` keeps a missing one from being
    // looked up (and reported) again.
    struct Routine {
        const char* name;
        void* address = nullptr;
        bool tried = false;
    };

    void* bind(Routine& routine);
    bool loadLibrary();

    // The text of the port driver's routine `name` (PortOpenError, PortCloseError).
    static std::string readPortDriverText(const char* name);

    MissingHandler onMissing_;
    std::string portOpenError_;
    std::string portCloseError_;
    std::string library_;
    void* handle_ = nullptr;
    bool loadTried_ = false;
    Routine open_{"SPIopen"};
    Routine close_{"SPIclose"};
    Routine read_{"SPIread"};
    Routine write_{"SPIwrite"};
};

} // namespace zephan
