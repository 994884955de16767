#pragma once
// The two rules that keep an editor row's text box and scroll bar showing the
// same whole number, and that send the row's value to the drive. Plain logic:
// the rules see the row's controls through EditorRowControls, so they run the
// same over Qt widgets and over the in-memory controls of the tests.
#include "drive/DriveRegisterMap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephan {

class RegisterWrite;

// What the text rule makes of a text: the text to put in its place (none when
// the text stays as typed) and the value the scroll bar must show.
struct TextVerdict {
    std::optional<std::string> replacement;
    int32_t barValue = 0;

    bool operator==(const TextVerdict&) const = default;
};

// A number below 1 (a negative number, a fraction below 1) gives "0"; a
// number above max gives max; anything else is rounded to the nearest whole
// number, a tie going to the even one. A text that goes on after its number
// (such as "12abc") counts as its leading number. The bar value is always
// within 0..max. None for a text that holds no number at all (an emptied box,
// a sign alone, letters): that is no value, so it neither moves the bar nor
// writes; the row puts the value held back when the person leaves the box.
std::optional<TextVerdict> judgeEditorText(std::string_view text, int32_t max);

// The row's text box and scroll bar as the rules see them. Setting either to
// the value it already holds must raise nothing; a real change must run the
// matching rule at once (nested), as Qt's synchronous signals do.
class EditorRowControls {
public:
    virtual ~EditorRowControls() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual int32_t barValue() const = 0;
    virtual void setBarValue(int32_t value) = 0;
};

// Run on every change of the row's text; a text with no value is left as it is.
void runTextRule(const ParameterRow& row, EditorRowControls& controls);

// Run on every change of the row's scroll bar to value: the text follows, and
// the value goes to the row's register through `write` (which holds it back
// while a reload is pending).
void runBarRule(const ParameterRow& row, EditorRowControls& controls, int32_t value, RegisterWrite& write);

} // namespace zephan
