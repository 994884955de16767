/*
 * Builds tooltip text from register map rows alone, without reading a drive. Each function starts
 * from the register number and its range or bits, then adds what the map knows about units or
 * linked controls.
 */
#include "panel/RegisterTooltips.h"

#include "workbench/MapText.h"

#include <bit>

namespace zephan {

QString parameterTooltip(const ParameterRow& row)
{
    QString tip = QStringLiteral("register %1, 0..%2").arg(row.reg).arg(row.max);
    // A scale above zero marks a row whose counts convert to a unit. This form returns at once,
    // without the additions below.
    if (row.unitPerCount > 0.0) {
        const int32_t example = factoryDefault(row.reg);
        return tip + QStringLiteral(", %1 %2 per count: %3 = %4 %2")
                         .arg(row.unitPerCount)
                         .arg(mapText(row.unit))
                         .arg(example)
                         .arg(QString::number(example * row.unitPerCount, 'f', 1));
    }
    if (!row.unit.empty()) tip += QLatin1Char(' ') + mapText(row.unit);
    if (const EnabledParameter* enabled = enabledParameterOf(row.reg))
        tip += QStringLiteral("; acts only while \"%1\" is checked").arg(mapText(enabled->enabling.caption));
    return tip;
}

QString registerBitTooltip(const RegisterBit& bit)
{
    if (!bit.tooltip.empty()) return mapText(bit.tooltip);
    // The mask of a check box is a single bit, so its trailing zeros are the bit number: 128 gives
    // 7.
    QString tip = QStringLiteral("register %1, bit %2 (mask %3)")
                      .arg(bit.reg)
                      .arg(std::countr_zero(static_cast<uint32_t>(bit.mask)))
                      .arg(bit.mask);
    if (const EnabledParameter* enabled = enabledBy(bit))
        tip += QStringLiteral("; enables \"%1\" (register %2)")
                   .arg(mapText(parameterRowOf(enabled->reg)->caption))
                   .arg(enabled->reg);
    return tip;
}

QString modeFieldTooltip(const ModeRegisterField& field)
{
    // The field's bits are contiguous, so its ends follow from the mask: 192 has a bit width of 8,
    // giving top bit 7, and six trailing zeros, giving bottom bit 6.
    const auto bits = static_cast<uint32_t>(field.mask);
    return QStringLiteral("register %1, bits %2-%3 (mask %4): %5")
        .arg(RegMode)
        .arg(std::bit_width(bits) - 1)
        .arg(std::countr_zero(bits))
        .arg(field.mask)
        .arg(mapText(field.meaning));
}

} // namespace zephan
