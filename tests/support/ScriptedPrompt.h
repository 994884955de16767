#pragma once
// Questions and notices answered by the test instead of a person.
#include "panel/UserPrompt.h"

#include <QString>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zephan::test {

// Answers questions from a script and records what was asked or shown; a
// question the script has no answer for fails the test.
class ScriptedPrompt final : public UserPrompt {
public:
    struct Shown {
        char kind; // 'Q' OK/Cancel question, 'Y' Yes/No question, 'N' notice
        QString text;
        QString title;
        bool operator==(const Shown&) const = default;
    };
    std::deque<bool> answers; // true: OK/Yes
    std::vector<Shown> shown;
    std::function<void()> whileAsking; // runs while a question is open, as a message box's event loop would

    bool askOkCancel(const QString& text, const QString& title) override { return ask('Q', text, title); }
    bool askYesNo(const QString& text, const QString& title) override { return ask('Y', text, title); }
    void notify(const QString& text, const QString& title) override { shown.push_back({'N', text, title}); }

private:
    bool ask(char kind, const QString& text, const QString& title)
    {
        shown.push_back({kind, text, title});
        if (whileAsking) whileAsking();
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Answers every question alike (OK/Yes unless `refuse`) and keeps what was
// asked and told, as "title: text".
class AnsweringPrompt final : public UserPrompt {
public:
    bool refuse = false;
    std::vector<std::string> seen;

    bool askOkCancel(const QString& text, const QString& title) override { return note(text, title); }
    bool askYesNo(const QString& text, const QString& title) override { return note(text, title); }
    void notify(const QString& text, const QString& title) override { note(text, title); }

private:
    bool note(const QString& text, const QString& title)
    {
        seen.push_back((title + ": " + text).toStdString());
        return !refuse;
    }
};

} // namespace zephan::test
