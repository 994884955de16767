#pragma once
// The parameter set commands' dialogs answered by the test: files and axes
// picked from a script, every preview and message kept.
#include "panel/ParameterSetDialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zephan::test {

class ScriptedParameterDialogs final : public ParameterSetDialogs {
public:
    struct Told {
        QString title;
        QString text;
        bool problem;
    };
    QString fileToSave, fileToOpen;           // empty: the person cancels
    std::optional<AxisPair> axes;             // none: the person cancels
    std::optional<bool> differentModelAnswer; // none: asking fails the test
    bool agreeToWrite = false;
    bool takeSaveOffer = false; // the closing offer to save in EEPROM

    std::vector<ParameterPreview> previews;
    std::vector<QString> questions;
    std::vector<Told> told;
    std::vector<int32_t> saveOffers; // the axes offered, in order

    QString chooseFileToSave(const QString&) override { return fileToSave; }
    QString chooseFileToOpen(const QString&) override { return fileToOpen; }
    std::optional<AxisPair> chooseAxes(int32_t) override { return axes; }
    bool askDifferentModel(const QString& question) override
    {
        questions.push_back(question);
        if (!differentModelAnswer) ADD_FAILURE() << "unexpected question: " << question.toStdString();
        return differentModelAnswer.value_or(false);
    }
    bool showPreview(const ParameterPreview& preview) override
    {
        previews.push_back(preview);
        return preview.writes && agreeToWrite;
    }
    void tell(const QString& title, const QString& text, bool problem) override
    {
        told.push_back({title, text, problem});
    }
    bool offerEepromSave(const QString& title, const QString& text, int32_t axis) override
    {
        told.push_back({title, text, false});
        saveOffers.push_back(axis);
        return takeSaveOffer;
    }

    // The last message; fails the test when there is none.
    Told last() const
    {
        EXPECT_FALSE(told.empty());
        return told.empty() ? Told{} : told.back();
    }
};

} // namespace zephan::test
