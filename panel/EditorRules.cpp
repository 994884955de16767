/*
 * Each rule sets the other control, and the exchange ends because setting a value already held
 * raises nothing.
 */
#include "panel/EditorRules.h"

#include "session/RegisterWrite.h"
#include "textnumbers/LeadingNumber.h"

namespace zephan {

std::optional<TextVerdict> judgeEditorText(std::string_view text, int32_t max)
{
    const std::optional<double> number = FoundLeadingNumber(text);
    if (!number) return std::nullopt;
    // A text that is already "0" is not replaced by itself.
    if (!(*number >= 1.0)) // also catches a NaN, should one ever come
        return TextVerdict{text == "0" ? std::nullopt : std::optional<std::string>("0"), 0};
    // Tested before rounding, so with max 255 a text of "255.3" becomes "255"; "2.5" gives bar
    // value 2 and "3.5" gives 4.
    if (*number > max) return TextVerdict{std::to_string(max), max};
    return TextVerdict{std::nullopt, static_cast<int32_t>(RoundHalfEven(*number))};
}

void runTextRule(const ParameterRow& row, EditorRowControls& controls)
{
    const std::optional<TextVerdict> verdict = judgeEditorText(controls.text(), row.max);
    if (!verdict) return;
    if (verdict->replacement) controls.setText(*verdict->replacement); // the nested run moves the bar
    controls.setBarValue(verdict->barValue);                           // nothing happens when it stands there
}

void runBarRule(const ParameterRow& row, EditorRowControls& controls, int32_t value, RegisterWrite& write)
{
    // The nested text rule finds the bar already at this value and stops, so one bar change makes
    // one register write.
    controls.setText(std::to_string(value));
    write.writeRegister(row.reg, value);
}

} // namespace zephan
