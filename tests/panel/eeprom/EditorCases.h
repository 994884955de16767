#pragma once
// Texts put into an editor row as one edit (typed over a selection, pasted),
// and what the row must show and write afterwards. A text with no number is
// no value: it stays as typed and writes nothing. Shared by the tests of the
// plain rules and of the widgets, which must agree case by case.
#include "drive/DriveRegisterMap.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zephan::test {

struct TypedTextCase {
    const char* what;
    int32_t reg;
    int32_t barBefore;
    std::string text;
    std::string textAfter;
    std::vector<int32_t> writes;
};

inline std::ostream& operator<<(std::ostream& os, const TypedTextCase& c) { return os << c.what; }

inline const std::vector<TypedTextCase>& typedTextCases()
{
    static const std::vector<TypedTextCase> cases = {
        {"letters are no value", RegKp, 5, "abc", "abc", {}},
        {"letters with the bar at 0", RegKp, 0, "abc", "abc", {}},
        {"negative", RegKi, 5, "-5", "0", {0}},
        {"fraction below one", RegKd, 5, "0.99", "0", {0}},
        {"emptied", RegStepMul, 5, "", "", {}},
        {"above the 16-bit range", RegKp, 0, "40000", "32767", {32767}},
        {"above the Kd index range", RegKdi, 3, "16", "15", {15}},
        {"rounding up past the Kd index range", RegKdi, 3, "15.5", "15", {15}},
        {"above the current limit range", RegILim, 5, "300", "255", {255}},
        {"tie rounds down to even", RegStepMul, 0, "2.5", "2", {2}},
        {"tie rounds up to even", RegStepMul, 0, "3.5", "4", {4}},
        {"fraction rounds", RegIFall, 0, "1.5", "2", {2}},
        {"leading blank", RegKi, 5, " 12", "12", {12}},
        {"blanks inside the number", RegCnt16Off, 0, "1 2\t3", "123", {123}},
        {"leading zeros, value unchanged", RegKp, 7, "007", "007", {}},
        {"fraction of the value held", RegKp, 7, "7.2", "7.2", {}},
        {"trailing letters take the leading number", RegCnt16Off, 1000, "12abc", "12", {12}},
        {"trailing letters on the value held", RegCnt16Off, 12, "12abc", "12abc", {}},
        {"huge exponent", RegKd, 1, "1e400", "32767", {32767}},
        {"huge negative exponent", RegKd, 1, "-1e400", "0", {0}},
        {"tiny exponent", RegKd, 1, "1e-400", "0", {0}},
        {"exponent in range", RegKi, 0, "1.5e2", "150", {150}},
        {"decimal comma is no point", RegStepMul, 0, "3,7", "3", {3}},
        {"plus sign", RegIFall, 0, "+9", "9", {9}},
        {"sign alone", RegILim, 5, "-", "-", {}},
        {"point alone", RegILim, 5, ".", ".", {}},
        {"non-ASCII digits are no number", RegKp, 5, "\xef\xbc\x91\xef\xbc\x92", "\xef\xbc\x91\xef\xbc\x92", {}},
        {"the maximum itself", RegKp, 0, "32767", "32767", {32767}},
        {"long run of digits", RegKi, 0, std::string(5000, '9'), "32767", {32767}},
    };
    return cases;
}

} // namespace zephan::test
