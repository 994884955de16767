/*
 * Reads the flags inverted: a clear bit adds its condition's text, so a value of 0 joins them all.
 */
#include "panel/FaultText.h"

#include "drive/DriveRegisterMap.h"

namespace zephan {

QString faultText(int32_t faultFlags)
{
    QString text;
    for (size_t bit = 0; bit < FaultConditionTexts.size(); ++bit) {
        if ((faultFlags & (1 << bit)) == 0) {
            const std::string_view condition = FaultConditionTexts[bit];
            text += QString::fromLatin1(condition.data(), static_cast<qsizetype>(condition.size()));
        }
    }
    return text;
}

QStringList everyFaultText()
{
    QStringList texts;
    // The five flags are the lowest bits, so counting from 0 to 31 meets every combination once.
    for (int32_t flags = 0; flags <= FaultFlagsMask; ++flags) texts << faultText(flags);
    return texts;
}

} // namespace zephan
