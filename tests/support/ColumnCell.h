#pragma once
// A runs table's cell by its column's title, from a list of columns that
// each have a `title` and a `cell(run, baseline)`.
#include <gtest/gtest.h>

#include <string_view>

namespace zephan::test {

template <typename Columns, typename Run, typename Baseline>
auto columnCell(const Columns& columns, std::string_view title, const Run& run, const Baseline* baseline)
    -> decltype(columns.begin()->cell(run, baseline))
{
    for (const auto& c : columns)
        if (c.title == title) return c.cell(run, baseline);
    ADD_FAILURE() << "no column " << title;
    return {};
}

} // namespace zephan::test
