#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

// Runs `action` with file descriptor 2 sent to a temporary file and returns
// what it wrote there.
inline std::string stderrOf(const std::function<void()>& action)
{
    std::fflush(stderr);
    FILE* sink = std::tmpfile();
    const int saved = dup(2);
    dup2(fileno(sink), 2);
    action();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(sink);
    return text;
}
