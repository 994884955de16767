/*
 * Compares two parameter sets and words the outcome for a person. Values are paired by index,
 * since both sets follow the same name table, and equal sets give an empty list. Mode and bit
 * registers are put into words with the plain number kept in front. The model check returns a
 * question and leaves the decision to its caller.
 */
#include "paramsets/ParameterDiff.h"

#include <QStringList>

namespace zephan {

namespace {

template <size_t N>
QString bitCaptions(const std::array<RegisterBit, N>& bits, int32_t value)
{
    QStringList set;
    // A set bit without a caption adds nothing here, yet it still counts in the number that the
    // caller puts in front.
    for (const RegisterBit& bit : bits)
        if (value & bit.mask) set << mapText(bit.caption).trimmed();
    return set.isEmpty() ? QStringLiteral("none") : set.join(QStringLiteral(", "));
}

} // namespace

std::vector<ParameterChange> diffParameterSets(const ParameterSet& drive, const ParameterSet& wanted)
{
    std::vector<ParameterChange> changes;
    for (size_t i = 0; i < ParameterSetNames.size(); ++i)
        if (drive.values[i] != wanted.values[i])
            changes.push_back({ParameterSetNames[i].reg, drive.values[i], wanted.values[i]});
    return changes;
}

QString describeRegisterValue(int32_t reg, int32_t value)
{
    switch (reg) {
    case RegMode:
        // The first arg fills %1, then the three texts go in together as %2 to %4.
        return QStringLiteral("%1: %2, %3, %4")
            .arg(value)
            .arg(mapText(ModeTexts[static_cast<size_t>(modeEntry(value))]),
                 mapText(LoopTimeTexts[static_cast<size_t>(loopCode(value))]),
                 mapText(InterpolTexts[static_cast<size_t>(interpolCode(value))]));
    case RegConfig:
        return QStringLiteral("%1: %2").arg(value).arg(bitCaptions(ConfigBits, value));
    case RegComnd:
        return QStringLiteral("%1: %2").arg(value).arg(bitCaptions(ComndBits, value));
    default:
        return QString::number(value);
    }
}

std::optional<QString> modelMismatchQuestion(const ParameterSet& wanted, const QString& wantedSource,
                                             const ParameterSet& target)
{
    // Only the model counts: a different revision or axis raises no question.
    if (wanted.model == target.model) return std::nullopt;
    return QStringLiteral("%1 comes from a drive of model %2; the drive on axis %3 is model %4.\n\n"
                          "Gains and limits that suit one model may not suit another. Write them anyway?")
        .arg(wantedSource)
        .arg(wanted.model)
        .arg(target.axis)
        .arg(target.model);
}

} // namespace zephan
