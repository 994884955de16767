// The bench options page repeats the one option table word for word.
#include <gtest/gtest.h>

#include "drivesim/BenchOptionTable.h"

#include <fstream>
#include <sstream>

using namespace drivesim;

// The whole page is read into one string and searched for each option's exact Markdown row, so the
// order of rows doesn't matter.
TEST(BenchOptionDocs, EveryOptionIsDocumented)
{
    std::ifstream in(BENCH_OPTIONS_DOC);
    ASSERT_TRUE(in) << BENCH_OPTIONS_DOC;
    std::stringstream page;
    page << in.rdbuf();
    for (const BenchOptionInfo& option : BenchOptionTable) {
        std::string syntax;
        // A bare pipe would end the table cell, so a|b must stand on the page as a\|b.
        for (char c : option.syntax) syntax += c == '|' ? std::string("\\|") : std::string(1, c);
        const std::string row = "| `" + syntax + "` | " + std::string(option.description) + " |";
        EXPECT_NE(page.str().find(row), std::string::npos) << "docs/bench-options.md lacks the row\n" << row;
    }
}
