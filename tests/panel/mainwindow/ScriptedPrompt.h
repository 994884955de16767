#pragma once
// Answers questions from a script and records what was asked or shown.
#include "UserPrompt.h"

#include <QString>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace zephan::test {

class ScriptedPrompt : public UserPrompt {
public:
    struct Shown {
        char kind; // 'Q' OK/Cancel question, 'Y' Yes/No question, 'N' notice
        QString text;
        QString title;
        bool operator==(const Shown&) const = default;
    };
    std::deque<bool> answers; // true: OK/Yes; an unscripted question fails the test
    std::vector<Shown> shown;

    bool askOkCancel(const QString& text, const QString& title) override { return ask('Q', text, title); }
    bool askYesNo(const QString& text, const QString& title) override { return ask('Y', text, title); }
    void notify(const QString& text, const QString& title) override { shown.push_back({'N', text, title}); }

private:
    bool ask(char kind, const QString& text, const QString& title)
    {
        shown.push_back({kind, text, title});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace zephan::test
