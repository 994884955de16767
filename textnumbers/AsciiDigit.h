#pragma once

namespace zephan {

// A digit of the text's own alphabet, whatever the C locale says.
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace zephan
