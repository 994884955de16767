// The binding of the link library: by name, at first use, and what happens
// when the library or a routine is missing.
#include "link/KelvaSpiLibrary.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zephan;

namespace {

// Collects what the binding reports as missing. The handler keeps a pointer to this object, so
// each test declares its Reports before the KelvaSpiLibrary that calls it, and so destroys it
// afterwards.
struct Reports {
    std::vector<std::string> missing;
    KelvaSpiLibrary::MissingHandler handler()
    {
        return [this](const std::string& what) { missing.push_back(what); };
    }
};

// A global of the stand-in library, which the binding has loaded.
int32_t* fakeGlobal(const char* path, const char* name)
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so this lookup
    // can't itself load what the test wants the binding to have loaded.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr) << path;
    auto* global = handle ? static_cast<int32_t*>(dlsym(handle, name)) : nullptr;
    // Gives back only the reference taken by dlopen above. The pointer returned stays good because
    // the binding still holds the library, so callers read it while their link object is alive.
    if (handle) dlclose(handle);
    return global;
}

TEST(KelvaSpiLibrary, BindsTheRoutinesAndForwardsEveryCall)
{
    Reports reports;
    {
        KelvaSpiLibrary link(reports.handler(), FAKE_FULL_LIBRARY);
        EXPECT_EQ(dlopen(FAKE_FULL_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr); // nothing before first use
        link.open();
        EXPECT_EQ(link.read(3, 56), 3056);
        link.write(2, 84, -7);
        link.close();
        const int32_t* calls = fakeGlobal(FAKE_FULL_LIBRARY, "fakeCalls");
        const int32_t* written = fakeGlobal(FAKE_FULL_LIBRARY, "fakeLastWrite");
        ASSERT_NE(calls, nullptr);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(std::vector<int32_t>(calls, calls + 4), (std::vector<int32_t>{1, 1, 1, 1}));
        EXPECT_EQ(std::vector<int32_t>(written, written + 3), (std::vector<int32_t>{2, 84, -7}));
    }
    EXPECT_TRUE(reports.missing.empty());
}

TEST(KelvaSpiLibrary, MissingLibraryIsReportedOnceAndTheLinkStaysInert)
{
    Reports reports;
    KelvaSpiLibrary link(reports.handler(), "libKelvaSPI-not-here.so");
    link.open();
    // With no library to call, a read answers 0. The four calls here add up to a single report.
    EXPECT_EQ(link.read(4, 56), 0);
    link.write(4, 28, 8);
    link.close();
    ASSERT_EQ(reports.missing.size(), 1u);
    EXPECT_NE(reports.missing[0].find("libKelvaSPI-not-here.so"), std::string::npos) << reports.missing[0];
}

TEST(KelvaSpiLibrary, MissingRoutineIsReportedByName)
{
    Reports reports;
    KelvaSpiLibrary link(reports.handler(), FAKE_PARTIAL_LIBRARY);
    link.open();
    EXPECT_TRUE(reports.missing.empty());
    // open() binds without a report because only SPIread is left out of this build. The first read
    // reports it, the second adds nothing, and the write finds its routine.
    EXPECT_EQ(link.read(4, 56), 0);
    EXPECT_EQ(link.read(4, 56), 0);
    link.write(4, 28, 8);
    ASSERT_EQ(reports.missing.size(), 1u);
    EXPECT_NE(reports.missing[0].find("SPIread"), std::string::npos) << reports.missing[0];
}

} // namespace
