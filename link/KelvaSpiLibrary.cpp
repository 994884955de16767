/*
 * Calls the link library through pointers looked up at run time. Each link call passes through
 * bind(), which loads the library on first need and then looks its routine up once; a null result
 * turns the call into a no-op, or into 0 for a read. open() and close() then fetch the port
 * driver's text, so each stored error describes the latest such call.
 */
#include "link/KelvaSpiLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <utility>

namespace zephan {

namespace {
using OpenFn = void (*)();
using CloseFn = void (*)();
using ReadFn = int32_t (*)(int32_t, int32_t);
using WriteFn = void (*)(int32_t, int32_t, int32_t);
using PortTextFn = int32_t (*)(char*, int32_t);

constexpr const char* PortDriverName = "libkelvaport.so";
} // namespace

KelvaSpiLibrary::KelvaSpiLibrary(MissingHandler onMissing, std::string library)
    : onMissing_(std::move(onMissing)), library_(std::move(library))
{
}

KelvaSpiLibrary::~KelvaSpiLibrary()
{
    // Unloading neither closes the port driver nor touches the port.
    if (handle_) dlclose(handle_);
}

bool KelvaSpiLibrary::loadLibrary()
{
    if (!loadTried_) {
        loadTried_ = true;
        handle_ = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            onMissing_("The link library " + library_ + " cannot be loaded" +
                       (why ? std::string(": ") + why : std::string()));
        }
    }
    return handle_ != nullptr;
}

void* KelvaSpiLibrary::bind(Routine& routine)
{
    // A routine stays untried when the library failed to load; loadTried_ then keeps loadLibrary()
    // from trying and reporting again.
    if (!routine.tried && loadLibrary()) {
        routine.tried = true;
        dlerror();
        routine.address = dlsym(handle_, routine.name);
        if (!routine.address) onMissing_("The routine " + std::string(routine.name) + " is missing from " + library_);
    }
    return routine.address;
}

void KelvaSpiLibrary::open()
{
    if (auto fn = reinterpret_cast<OpenFn>(bind(open_))) fn();
    portOpenError_ = readPortDriverText("PortOpenError");
}

// The port driver is the one the link library already loaded: RTLD_NOLOAD
// finds it by its SONAME and never loads another.
std::string KelvaSpiLibrary::readPortDriverText(const char* name)
{
    void* driver = dlopen(PortDriverName, RTLD_NOW | RTLD_NOLOAD);
    if (!driver) return {};
    std::string text;
    if (auto fn = reinterpret_cast<PortTextFn>(dlsym(driver, name))) {
        // The first call, without a buffer, gives the length; a negative one counts as 0. For 20
        // characters the second call is told 21, room for the NUL included.
        text.resize(static_cast<size_t>(std::max(fn(nullptr, 0), 0)));
        fn(text.data(), static_cast<int32_t>(text.size() + 1)); // the NUL lands on size()'s terminator
    }
    // Gives back only the reference the dlopen above took; the link library keeps the driver
    // loaded.
    dlclose(driver);
    return text;
}

void KelvaSpiLibrary::close()
{
    if (auto fn = reinterpret_cast<CloseFn>(bind(close_))) fn();
    portCloseError_ = readPortDriverText("PortCloseError");
}

int32_t KelvaSpiLibrary::read(int32_t axis, int32_t reg)
{
    if (auto fn = reinterpret_cast<ReadFn>(bind(read_))) return fn(axis, reg);
    return 0;
}

void KelvaSpiLibrary::write(int32_t axis, int32_t reg, int32_t value)
{
    if (auto fn = reinterpret_cast<WriteFn>(bind(write_))) fn(axis, reg, value);
}

} // namespace zephan
