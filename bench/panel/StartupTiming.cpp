// Time from starting zephan to its first poll: the program is spawned on the
// virtual drive bench with a frame trace, and the time until the trace holds
// the first frame (the read of the model register) is taken. The goal is
// under 0.5 s.
//
// Usage: bench_panel_startup [runs]   (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double nowS()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

bool hasFrame(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    return static_cast<bool>(std::getline(in, line)) && !line.empty();
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string trace = "/tmp/bench_panel_startup." + std::to_string(getpid()) + ".trace";
    std::string option = "--simulate=trace=" + trace;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        std::remove(trace.c_str());
        char* args[] = {const_cast<char*>(ZEPHAN_EXE), option.data(), nullptr};
        pid_t pid = 0;
        const double start = nowS();
        if (posix_spawn(&pid, ZEPHAN_EXE, nullptr, nullptr, args, environ) != 0) {
            std::perror("bench_panel_startup: cannot start zephan");
            return 1;
        }
        double elapsed = -1;
        while (nowS() - start < 10) {
            if (hasFrame(trace)) {
                elapsed = nowS() - start;
                break;
            }
            usleep(500);
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (elapsed < 0) {
            std::fprintf(stderr, "bench_panel_startup: no poll within 10 s\n");
            return 1;
        }
        times.push_back(elapsed);
    }
    std::remove(trace.c_str());
    std::sort(times.begin(), times.end());
    std::printf("start to first poll, %d runs: median %.3f s, max %.3f s (goal < 0.5 s)\n", runs,
                times[times.size() / 2], times.back());
    return 0;
}
