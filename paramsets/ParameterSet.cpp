/*
 * Looks registers up in the shared name table and judges whether a value belongs in its register.
 * The lookups are linear searches by number or by name, and the index found is also the value's
 * place in a set. The range check words its refusals with the labels made here.
 */
#include "paramsets/ParameterSet.h"

namespace zephan {

QString mapText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

int32_t ParameterSet::valueOf(int32_t reg) const
{
    for (size_t i = 0; i < ParameterSetNames.size(); ++i)
        if (ParameterSetNames[i].reg == reg) return values[i];
    // A register outside the table reads as 0, which cannot be told from a stored 0.
    return 0;
}

QString parameterName(int32_t reg)
{
    for (const auto& n : ParameterSetNames)
        if (n.reg == reg) return mapText(n.name);
    return QString::number(reg);
}

QString registerLabel(int32_t reg) { return QStringLiteral("%1 (%2)").arg(parameterName(reg)).arg(reg); }

int parameterIndexOf(const QString& name)
{
    for (size_t i = 0; i < ParameterSetNames.size(); ++i)
        if (name == mapText(ParameterSetNames[i].name)) return static_cast<int>(i);
    return -1;
}

std::optional<QString> rangeProblem(int32_t reg, int64_t value)
{
    // The value arrives in 64 bits, so a number too big for a register is compared before anything
    // narrows it.
    const ValueRange range = parameterSetRange(reg);
    if (value < range.min || value > range.max)
        return QStringLiteral("%1: %2 is outside %3..%4.")
            .arg(registerLabel(reg))
            .arg(value)
            .arg(range.min)
            .arg(range.max);
    const int32_t mask = parameterSetMask(reg);
    // With a mask of 12, the value 5 leaves 1 over and is refused, while 4 passes. A mask of -1
    // widens to all ones and refuses nothing.
    if ((value & ~int64_t(mask)) != 0)
        return QStringLiteral("%1: %2 sets bits outside %3, the bits a parameter set holds.")
            .arg(registerLabel(reg))
            .arg(value)
            .arg(mask);
    return std::nullopt;
}

std::optional<QString> firstRangeProblem(const ParameterSet& set)
{
    for (size_t i = 0; i < ParameterSetNames.size(); ++i)
        if (auto problem = rangeProblem(ParameterSetNames[i].reg, set.values[i])) return problem;
    return std::nullopt;
}

} // namespace zephan
