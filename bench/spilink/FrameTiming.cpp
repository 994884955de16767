// How close libKelvaSPI.so's frames come to their physical limit.
//
// This program defines the five port driver routines itself and exports
// them, so libKelvaSPI.so's calls land here instead of in libkelvaport.so:
// a port that timestamps every clock edge as its write starts, and whose
// every access takes next to nothing or 1 us (a busy wait, as a real port's
// bus takes). For each port speed and kind of frame it reports over its
// limit, (2n - 1) half bits of 6 us for n bits on the wire, the median frame
// (first clock edge to last) and the median call; and the share of half bits
// (edge to edge) shorter than 6 us, than 5.9 us (short by more than jitter),
// and than the drive's 5 us minimum, the shortest and the median half bit. A call also holds six accesses outside
// the paced bits: chip select on (read, write) before the first edge; the
// repeated write, the sample and chip select off (read, write) after the
// last; on a 1 us port they add 6 us that no pacing can hide.
//
// Usage: bench_spilink_frames [frames per kind]   (default 2000)
#include "drive/BoardWiring.h"
#include "port/kelvaport.h"
#include "spilink/KelvaSPI.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#define TIMING_PORT extern "C" __attribute__((visibility("default")))

namespace {

int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The timing port: the data register's edges with their times.
std::vector<int64_t> edgeTimes;
int32_t dataRegister = 0xFF;
int32_t controlRegister = 0x04;
bool driverOpened = false;
int64_t accessNs = 0;

void spinUntil(int64_t end)
{
    while (nowNs() < end) {}
}

} // namespace

TIMING_PORT int32_t OpenPortDriver(void)
{
    driverOpened = true;
    return 1;
}
TIMING_PORT void ClosePortDriver(void) {}
TIMING_PORT void SetHardAccess(int32_t) {}
TIMING_PORT int32_t ReadPort(int32_t address)
{
    if (accessNs > 0) spinUntil(nowNs() + accessNs);
    return address == zephan::ControlPort ? controlRegister : 0xFF;
}
TIMING_PORT void WritePort(int32_t address, int32_t value)
{
    const int64_t start = nowNs();
    if (address == zephan::ControlPort) {
        controlRegister = value;
    } else if (address == zephan::PortBase) {
        // Each level is written twice; the first write of a new level is the edge.
        if (value != dataRegister) edgeTimes.push_back(start);
        dataRegister = value;
    }
    if (accessNs > 0) spinUntil(start + accessNs);
}

namespace {

constexpr double HalfBitNs = 6000.0;

struct Kind {
    const char* name;
    int32_t reg;
    int bits; // on the wire, command byte included
};

struct Figures {
    double medianNs = 0;        // the call
    double medianFrameNs = 0;   // first clock edge to last
    double medianHalfBitNs = 0; // robust to the odd preemption on a busy machine
    double shareBelow6 = 0;
    double shareBelow59 = 0;
    double shareBelow5 = 0;
    double shortestHalfBitNs = 0;
};

Figures measure(const Kind& kind, int frames)
{
    std::vector<double> callNs, frameNs;
    callNs.reserve(frames);
    frameNs.reserve(frames);
    std::vector<double> halfBits;
    halfBits.reserve(static_cast<size_t>(frames) * (2 * kind.bits - 1));
    for (int i = 0; i < frames; ++i) {
        edgeTimes.clear();
        spinUntil(nowNs() + 20'000); // well past the last wait: the first wait returns at once
        const int64_t start = nowNs();
        SPIread(1, kind.reg);
        callNs.push_back(static_cast<double>(nowNs() - start));
        frameNs.push_back(static_cast<double>(edgeTimes.back() - edgeTimes.front()));
        if (edgeTimes.size() != static_cast<size_t>(2 * kind.bits)) {
            std::fprintf(stderr, "%s: %zu edges, expected %d\n", kind.name, edgeTimes.size(), 2 * kind.bits);
            std::exit(1);
        }
        for (size_t e = 1; e < edgeTimes.size(); ++e)
            halfBits.push_back(static_cast<double>(edgeTimes[e] - edgeTimes[e - 1]));
    }
    std::sort(callNs.begin(), callNs.end());
    std::sort(frameNs.begin(), frameNs.end());
    Figures f;
    f.medianNs = callNs[callNs.size() / 2];
    f.medianFrameNs = frameNs[frameNs.size() / 2];
    const auto below = [&](double limit) {
        return static_cast<double>(
                   std::count_if(halfBits.begin(), halfBits.end(), [&](double h) { return h < limit; })) /
               static_cast<double>(halfBits.size());
    };
    f.shareBelow6 = below(HalfBitNs);
    f.shareBelow59 = below(5900.0);
    f.shareBelow5 = below(5000.0);
    f.shortestHalfBitNs = *std::min_element(halfBits.begin(), halfBits.end());
    std::nth_element(halfBits.begin(), halfBits.begin() + halfBits.size() / 2, halfBits.end());
    f.medianHalfBitNs = halfBits[halfBits.size() / 2];
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    edgeTimes.reserve(128);
    SPIopen();
    if (!driverOpened) {
        std::fprintf(stderr, "the link did not call this program's port routines\n");
        return 1;
    }
    const Kind kinds[] = {
        {"8-bit register", 21, 16},
        {"16-bit register", 56, 24},
        {"32-bit register", 64, 40},
        {"status frame", 17, 8},
    };
    std::printf("%-7s %-16s %5s %9s %9s %7s %9s %7s %9s %9s %9s %9s %9s\n", "access", "frame", "bits", "limit us",
                "frame us", "ratio", "call us", "ratio", "<6us", "<5.9us", "<5us", "shortest", "median");
    bool met = true;
    for (const int64_t access : {int64_t{0}, int64_t{1000}}) {
        accessNs = access;
        for (const Kind& kind : kinds) {
            const Figures f = measure(kind, frames);
            const double limitNs = (2 * kind.bits - 1) * HalfBitNs;
            const double ratio = f.medianFrameNs / limitNs;
            if (kind.bits != 40) // the goal names the 8-bit, 16-bit and status frames
                met = met && ratio >= 1.0 && ratio <= 1.02;
            met = met && f.shareBelow5 == 0;
            std::printf("%4.1fus  %-16s %5d %9.1f %9.2f %7.4f %9.2f %7.4f %8.3f%% %8.3f%% %8.3f%% %7.3fus %7.3fus\n",
                        static_cast<double>(access) / 1000, kind.name, kind.bits, limitNs / 1000,
                        f.medianFrameNs / 1000, ratio, f.medianNs / 1000, f.medianNs / limitNs, 100 * f.shareBelow6,
                        100 * f.shareBelow59, 100 * f.shareBelow5, f.shortestHalfBitNs / 1000,
                        f.medianHalfBitNs / 1000);
        }
    }
    SPIclose();
    std::printf("goal: median frame / limit 1.00 to 1.02 for the 8-bit, 16-bit and status frames, and "
                "no half bit under 5 us, on both ports: %s (%d frames per kind)\n",
                met ? "met" : "missed", frames);
    return 0;
}
