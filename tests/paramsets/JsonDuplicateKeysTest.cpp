#include "paramsets/JsonDuplicateKeys.h"

#include <gtest/gtest.h>

namespace zephan {
namespace {

struct KeyCase {
    const char* json;
    std::optional<QString> duplicate;
};

TEST(JsonDuplicateKeys, FindsAKeyTwiceInOneObjectOnly)
{
    const KeyCase cases[] = {
        {R"({"a": 1, "b": 2})", std::nullopt},
        {R"({"a": 1, "a": 2})", QStringLiteral("a")},
        // The same key in sibling and nested objects is no duplicate.
        {R"({"a": {"a": 1}, "b": {"a": 2}, "c": [{"a": 1}, {"a": 2}]})", std::nullopt},
        {R"({"x": {"k": 1, "k": 2}})", QStringLiteral("k")},
        {R"([{"k": 1}, {"k": 2, "k": 3}])", QStringLiteral("k")},
        // Keys compare decoded; strings as values are not keys.
        {R"({"Kp": 1, "\u004bp": 2})", QStringLiteral("Kp")},
        {R"({"a": "a", "b": "a"})", std::nullopt},
        // Braces, commas and quotes inside strings are text.
        {R"({"a": "}, \"a\": {", "b": ",\"b\"", "c\"}": 1})", std::nullopt},
        {R"({"q\"": 1, "q\"": 2})", QStringLiteral("q\"")},
        {R"({})", std::nullopt},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(findDuplicateKey(c.json), c.duplicate) << c.json;
}

} // namespace
} // namespace zephan
