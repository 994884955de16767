#pragma once
// A drive's tuning as one record: the value of every parameter-set register
// (ParameterSetNames, in its order) and where the values came from.
#include "drive/DriveRegisterMap.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace zephan {

struct ParameterSet {
    int32_t model = 0;
    int32_t revision = 0;
    int32_t axis = 0;
    QString program;                                        // the program version that made it
    QDateTime saved;                                        // UTC
    std::array<int32_t, ParameterSetNames.size()> values{}; // by ParameterSetNames index

    int32_t valueOf(int32_t reg) const;
};

// A set, or why there is none: a message for the person.
struct ParameterSetResult {
    std::optional<ParameterSet> set;
    QString error;
};

// A text of the register map (a caption, a selector entry) for the window.
QString mapText(std::string_view text);
QString registerLabel(int32_t reg); // "Kp (34)"
QString parameterName(int32_t reg); // "Kp"
// Index of `name` in ParameterSetNames; -1 for a name no register has.
int parameterIndexOf(const QString& name);

// Why a value does not belong in `reg` of a set; none when it does.
std::optional<QString> rangeProblem(int32_t reg, int64_t value);
// The first value of `set` outside its register's range (such as a Kd index
// above 15 read from a drive); none when all are within.
std::optional<QString> firstRangeProblem(const ParameterSet& set);

} // namespace zephan
