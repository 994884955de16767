#pragma once
#include <QString>

class QWidget;

namespace zephan {

// Modal questions and notices of the panel. The window answers them with
// message boxes; tests answer them with a script, never a person.
class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    virtual bool askOkCancel(const QString& text, const QString& title) = 0; // true on OK
    virtual bool askYesNo(const QString& text, const QString& title) = 0;    // true on Yes
    virtual void notify(const QString& text, const QString& title) = 0;      // OK only
    // A Yes/No question whose safe answer is No: a window makes No the
    // default button. Scripts answer it as any Yes/No question.
    virtual bool askYesNoDefaultNo(const QString& text, const QString& title) { return askYesNo(text, title); }
};

// Message boxes without icon, the first button the default.
class MessageBoxPrompt final : public UserPrompt {
public:
    explicit MessageBoxPrompt(QWidget* parent) : parent_(parent) {}
    bool askOkCancel(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    void notify(const QString& text, const QString& title) override;
    bool askYesNoDefaultNo(const QString& text, const QString& title) override;

private:
    QWidget* parent_;
};

} // namespace zephan
