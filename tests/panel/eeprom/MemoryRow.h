#pragma once
// An editor row without widgets: a text and a bar value that notify only on
// a real change and run the rules nested, as Qt's synchronous signals do;
// its values go to the given write path. A bar value outside 0..max fails the
// test instead of being clamped, so the rules themselves must keep it in range.
#include "drive/DriveRegisterMap.h"
#include "panel/EditorRules.h"
#include "session/RegisterWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zephan::test {

class MemoryRow final : public EditorRowControls {
public:
    MemoryRow(const ParameterRow& row, RegisterWrite& write) : row_(row), write_(write) {}

    // One edit of the user: the whole text replaced at once.
    void edit(const std::string& text) { setText(text); }
    // Keystrokes at the end of the text, each one an edit.
    void typeKeys(const std::string& keys)
    {
        for (char c : keys) setText(text_ + c);
    }

    std::string text() const override { return text_; }
    void setText(const std::string& text) override
    {
        if (text == text_) return;
        text_ = text;
        runTextRule(row_, *this);
    }
    int32_t barValue() const override { return bar_; }
    void setBarValue(int32_t value) override
    {
        if (value < 0 || value > row_.max) {
            ADD_FAILURE() << "bar of register " << row_.reg << " asked for " << value;
            value = std::clamp(value, 0, row_.max);
        }
        if (value == bar_) return;
        bar_ = value;
        runBarRule(row_, *this, value, write_);
    }

private:
    const ParameterRow& row_;
    RegisterWrite& write_;
    std::string text_ = "0";
    int32_t bar_ = 0;
};

inline const ParameterRow& parameterRow(int32_t reg)
{
    for (const auto& row : ParameterRows)
        if (row.reg == reg) return row;
    throw std::invalid_argument("no editor row for register " + std::to_string(reg));
}

} // namespace zephan::test
