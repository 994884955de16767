#pragma once
// The workbenches' file readers given texts with one fault each: every text
// yields no runs at all, and the error says where and what.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephan::test {

// `text` with its first `from` replaced by `to`.
inline std::string replacedIn(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct FaultyText {
    std::string text;
    std::string error; // how the reader's error begins
};

template <typename Parse>
void expectEachRefused(Parse parse, const std::vector<FaultyText>& cases)
{
    for (const FaultyText& c : cases) {
        const auto parsed = parse(c.text);
        EXPECT_TRUE(parsed.runs.empty()) << c.text;
        EXPECT_TRUE(parsed.error.starts_with(c.error)) << "got: " << parsed.error << "\nwanted: " << c.error;
    }
}

} // namespace zephan::test
