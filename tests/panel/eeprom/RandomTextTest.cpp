// Random texts into every editor row: whatever is typed or pasted, every
// write stays within the row's range and goes to the row's register, a single
// edit writes at most once, and the text and the bar end up agreeing.
#include "FakeDrive.h"
#include "FrameFixture.h"
#include "MemoryRow.h"

#include <random>

namespace zephan::test {
namespace {

// Texts that look like numbers often enough to reach every branch.
class TextGenerator {
public:
    explicit TextGenerator(uint32_t seed) : rng_(seed) {}

    std::string next()
    {
        static const std::vector<std::string> pieces = {
            "0",     "1",     "2",          "5",  "7",  "9",   "15", "16", "255",      "256",          "32767",
            "32768", "65536", "2147483648", ".",  ".5", "-",   "+",  "e",  "E",        "e400",         "e-400",
            "e+3",   "1e400", " ",          "\t", "\n", "abc", "x",  ",",  "\xc3\xa9", "\xef\xbc\x91", "nan",
            "inf",   "0x1F",  "--",         "..",
        };
        std::string text;
        const int count = pick(0, 6);
        for (int i = 0; i < count; ++i)
            text += pieces[static_cast<size_t>(pick(0, static_cast<int>(pieces.size()) - 1))];
        if (pick(0, 50) == 0) // now and then a very long one
            text += std::string(static_cast<size_t>(pick(300, 3000)), static_cast<char>('0' + pick(0, 9)));
        return text;
    }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    std::mt19937 rng_;
};

void expectWritesInRange(const FrameLink& link, const ParameterRow& row, const std::string& text)
{
    for (const auto& w : link.writes) {
        EXPECT_EQ(w.reg, row.reg) << '"' << text << '"';
        EXPECT_GE(w.value, 0) << '"' << text << '"';
        EXPECT_LE(w.value, row.max) << '"' << text << '"';
    }
}

// The text as it stands reads as the bar's value and needs no rewriting, or
// holds no value at all (it waits for more typing, or for the box to be left).
void expectTextMatchesBar(const std::string& text, int32_t bar, const ParameterRow& row)
{
    const std::optional<TextVerdict> verdict = judgeEditorText(text, row.max);
    if (!verdict) return;
    EXPECT_FALSE(verdict->replacement.has_value()) << '"' << text << '"';
    EXPECT_EQ(verdict->barValue, bar) << '"' << text << '"';
}

TEST(RandomTexts, PlainRulesNeverWriteOutOfRange)
{
    TextGenerator gen(20261215);
    FrameLink link;
    Session session(link);
    for (const ParameterRow& row : ParameterRows) {
        MemoryRow memory(row, session);
        for (int i = 0; i < 3000; ++i) {
            const std::string text = gen.next();
            const int32_t before = memory.barValue();
            link.forget();
            if (i % 2 == 0) {
                memory.edit(text);
                EXPECT_LE(link.writes.size(), 1u) << '"' << text << '"';
                EXPECT_EQ(link.writes.size(), memory.barValue() == before ? 0u : 1u) << '"' << text << '"';
            } else {
                memory.typeKeys(text);
            }
            expectWritesInRange(link, row, text);
            if (!link.writes.empty()) {
                EXPECT_EQ(link.writes.back().value, memory.barValue());
            }
            expectTextMatchesBar(memory.text(), memory.barValue(), row);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// With "Write each keystroke" on, every edit runs the rules at once.
class RandomTextWidgets : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame->setWriteEachKeystroke(true);
    }
};

TEST_F(RandomTextWidgets, EditorsNeverWriteOutOfRange)
{
    TextGenerator gen(4242);
    for (const ParameterRow& row : ParameterRows) {
        QLineEdit* field = edit(roleOf(row.reg));
        QScrollBar* b = bar(roleOf(row.reg));
        for (int i = 0; i < 600; ++i) {
            const std::string text = gen.next();
            const int before = b->value();
            link.forget();
            field->selectAll();
            if (i % 4 == 0) {
                // keystrokes, with the caret wherever the last edit left it
                field->setCursorPosition(gen.pick(0, static_cast<int>(field->text().size())));
                for (char c : text) field->insert(QString(QChar::fromLatin1(c)));
            } else {
                field->insert(QString::fromStdString(text));
                EXPECT_EQ(link.writes.size(), b->value() == before ? 0u : 1u) << '"' << text << '"';
            }
            expectWritesInRange(link, row, text);
            if (!link.writes.empty()) {
                EXPECT_EQ(link.writes.back().value, b->value());
            }
            expectTextMatchesBar(field->text().toStdString(), b->value(), row);
            if (HasFailure()) return;
        }
    }
}

} // namespace
} // namespace zephan::test
