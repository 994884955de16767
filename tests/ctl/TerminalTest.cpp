// save-eeprom asks on a terminal: a yes writes, Ctrl+C at the question ends
// the program with status 1 and nothing written.
#include "support/BenchTrace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephan::test {
namespace {

// Reads what the program wrote to the terminal until `text` appears (or 10 s pass).
bool waitFor(int fd, const std::string& text, std::string& seen)
{
    for (int i = 0; i < 1000 && seen.find(text) == std::string::npos; ++i) {
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            seen.append(buffer, size_t(n));
        else
            ::usleep(10'000);
    }
    return seen.find(text) != std::string::npos;
}

TEST(ZephanctlOnATerminal, TheQuestionBeforeSavingTheEeprom)
{
    const struct {
        const char* answer;
        int status;
        size_t writes;
    } cases[] = {
        {"y\n", 0, 1}, {"n\n", 2, 0}, {nullptr, 1, 0}, // nullptr: Ctrl+C at the question
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const std::string trace = dir.filePath("trace.txt").toStdString();
        const std::string options = "--simulate=trace=" + trace;
        int fd = -1;
        const pid_t pid = ::forkpty(&fd, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::unsetenv("KELVAPORT");
            ::execl(ZEPHANCTL_EXE, "zephanctl", options.c_str(), "save-eeprom", "4", nullptr);
            ::_exit(127);
        }
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        std::string seen;
        ASSERT_TRUE(waitFor(fd, "[y/N]", seen)) << seen;
        if (c.answer)
            ASSERT_EQ(::write(fd, c.answer, 2), 2);
        else
            ::kill(pid, SIGINT);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 3000 && ended == 0; ++i) { // 30 s at most, then it counts as hung
            ended = ::waitpid(pid, &status, WNOHANG);
            if (ended == 0) ::usleep(10'000);
        }
        if (ended == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "zephanctl did not end after " << (c.answer ? c.answer : "Ctrl+C");
        }
        ::close(fd);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << (c.answer ? c.answer : "Ctrl+C");
        size_t writes = 0;
        for (const TraceEntry& e : readBenchTrace(trace)) writes += e.kind == 'W';
        EXPECT_EQ(writes, c.writes) << (c.answer ? c.answer : "Ctrl+C");
    }
}

} // namespace
} // namespace zephan::test
