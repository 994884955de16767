// Fuzz target: any text typed or pasted into any editor row. The number
// reader never fails, the text rule reaches a fixed point at once, the bar
// stays within 0..max, and every change of the bar goes to the write path
// once, for the row's register with a value in range, whether the path takes
// it or holds it back (as the session does while a reload is pending). A text
// with no number moves nothing.
//
// Input: one byte choosing the row (low three bits), whether the write path
// holds values back (bit 7) and whether pieces are typed key by key (bit 6);
// then texts separated by NUL bytes, each one edit.
#include "drive/DriveRegisterMap.h"
#include "panel/EditorRules.h"
#include "session/RegisterWrite.h"
#include "textnumbers/LeadingNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace zephan;

namespace {

[[noreturn]] void fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "editor text fuzz: %s; text \"%.*s\"\n", what, int(text.size()), text.data());
    std::abort();
}

void check(bool holds, const char* what, std::string_view text)
{
    if (!holds) fail(what, text);
}

class CountingWrite final : public RegisterWrite {
public:
    int32_t reg = 0, max = 0;
    bool holdsBack = false;
    int writes = 0; // offered, taken or not
    int32_t lastValue = -1;
    std::string text; // the edit under way, for the messages

    bool writeRegister(int32_t r, int32_t value) override
    {
        check(r == reg, "write to another register", text);
        check(value >= 0 && value <= max, "write out of range", text);
        ++writes;
        lastValue = value;
        return !holdsBack;
    }
};

// The row's two controls with Qt's rules: a change to the value held raises
// nothing; a real change runs the matching rule at once, nested.
class Row final : public EditorRowControls {
public:
    Row(const ParameterRow& row, CountingWrite& write) : row_(row), write_(write) {}

    std::string text() const override { return text_; }
    void setText(const std::string& text) override
    {
        if (text == text_) return;
        text_ = text;
        Nesting n(depth_, text);
        runTextRule(row_, *this);
    }
    int32_t barValue() const override { return bar_; }
    void setBarValue(int32_t value) override
    {
        check(value >= 0 && value <= row_.max, "bar set out of range", text_);
        if (value == bar_) return;
        bar_ = value;
        Nesting n(depth_, text_);
        runBarRule(row_, *this, value, write_);
    }

private:
    struct Nesting {
        Nesting(int& depth, std::string_view text) : depth_(depth)
        {
            check(++depth_ < 8, "rules nest without end", text);
        }
        ~Nesting() { --depth_; }
        int& depth_;
    };

    const ParameterRow& row_;
    CountingWrite& write_;
    std::string text_ = "0";
    int32_t bar_ = 0;
    int depth_ = 0;
};

std::string withoutBlanks(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s.push_back(c);
    return s;
}

void checkPlainRules(std::string_view text, const ParameterRow& row)
{
    const double number = LeadingNumber(text);
    check(!std::isnan(number), "LeadingNumber gave NaN", text);
    check(LeadingNumber(withoutBlanks(text)) == number, "blanks changed the number", text);
    const double rounded = RoundHalfEven(number);
    check(std::isinf(number) || std::fabs(rounded - number) <= 0.5, "rounding strayed", text);
    check(WholeNumber16(number) == int16_t(std::fmax(-32768.0, std::fmin(32767.0, rounded))), "WholeNumber16", text);

    const std::optional<TextVerdict> verdict = judgeEditorText(text, row.max);
    check(verdict.has_value() == FoundLeadingNumber(text).has_value(), "a number taken for no value", text);
    if (!verdict) return;
    check(verdict->barValue >= 0 && verdict->barValue <= row.max, "verdict out of range", text);
    if (verdict->replacement) {
        const std::optional<TextVerdict> again = judgeEditorText(*verdict->replacement, row.max);
        check(again && !again->replacement, "the replacement text is replaced again", text);
        check(again && again->barValue == verdict->barValue, "the replacement reads another value", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const ParameterRow& row = ParameterRows[data[0] % ParameterRows.size()];
    const bool typed = (data[0] & 0x40) != 0;
    CountingWrite write;
    write.reg = row.reg;
    write.max = row.max;
    write.holdsBack = (data[0] & 0x80) != 0;
    Row controls(row, write);

    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find('\0', start), rest.size());
        const std::string_view piece = rest.substr(start, end - start);
        start = end + 1;
        checkPlainRules(piece, row);

        write.text = std::string(piece);
        write.writes = 0;
        const int32_t before = controls.barValue();
        if (typed) {
            for (char c : piece) controls.setText(controls.text() + c);
        } else {
            controls.setText(std::string(piece));
            check(write.writes <= 1, "one edit wrote more than once", piece);
            check((write.writes == 1) == (controls.barValue() != before), "a write without a change", piece);
            check(write.writes == 0 || FoundLeadingNumber(piece), "a text with no number wrote", piece);
        }
        if (write.writes > 0) check(write.lastValue == controls.barValue(), "the last write is not the bar", piece);

        // Text and bar agree, and the text needs no rewriting; a text with no
        // value waits as typed.
        const std::optional<TextVerdict> settled = judgeEditorText(controls.text(), row.max);
        if (!settled) continue;
        check(!settled->replacement, "the text was left needing a rewrite", piece);
        check(settled->barValue == controls.barValue(), "text and bar disagree", piece);
    }
    return 0;
}
