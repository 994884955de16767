#pragma once
#include "freqrun/FrequencyResponse.h"
#include "freqrun/GainApplication.h"
#include "freqrun/GainProposal.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zephan {

class Session;
class SuggestionBodePlot;
class SuggestionStepPlot;

// The gains the search proposes from a completed sweep, beside the frequency
// response window's plots: the limits (a preset, the phase margin settable), the
// suggested gains beside those of the sweep with their predicted figures,
// the predicted Bode and step against the measured loop, the plant fit and,
// when it cannot be trusted, why (Apply is refused then). "Apply" asks first,
// writes through the session and shows what the drive holds; "Undo" puts
// the gains before back; after an apply it offers a step run and a new
// sweep, which the window connects.
class SuggestionPane : public QWidget {
    Q_OBJECT
public:
    explicit SuggestionPane(Session& session, QWidget* parent = nullptr);
    ~SuggestionPane() override;

    // A question with Yes and No; the pane asks it before writing. Without
    // one set, a message box asks, No the default.
    using Confirmation = std::function<bool(const QString& text, const QString& title)>;
    void setConfirmation(Confirmation confirm) { confirm_ = std::move(confirm); }

    const std::optional<GainProposal>& proposal() const { return proposal_; }
    // The gains Apply would write: the suggestion, or its variant with an
    // integral when that is ticked.
    std::optional<freqresp::DriveGains> chosenGains() const;
    // The last result or failure, as the pane shows it.
    QString message() const;

public slots:
    // A completed sweep arrives (another is refused with its reason).
    void showResponse(const FrequencyResponse& response);
    void apply();
    void undo();

signals:
    void stepRunAsked();
    void newSweepAsked();
    // The drive's gains were written (by an apply or an undo).
    void gainsWritten(int32_t axis);

private:
    void propose();
    void choosePreset(int index);
    void showProposal();
    void showForecasts();
    const GainForecast* chosenForecast() const;
    // The apply an Undo would take back, if any.
    GainApplication* undoable() const;
    void report(const GainWriteOutcome& outcome, int32_t axis, const QString& done);
    void showMessage(const QString& text, bool failed);
    void enableButtons();

    Session& session_;
    Confirmation confirm_;
    std::optional<FrequencyResponse> response_;
    std::optional<GainProposal> proposal_;
    // Writes the shown proposal, and undoes its apply.
    std::unique_ptr<GainApplication> application_;
    // The apply of an earlier sweep, not yet undone.
    std::unique_ptr<GainApplication> previous_;
    // False once an undo of the earlier apply left the drive holding other
    // gains than the shown sweep's: a suggestion from it waits for a new
    // sweep, as its apply would refuse.
    bool driveHoldsSweepGains_ = true;

    // The limits the search keeps: a preset's, or the phase margin changed.
    freqresp::SuggestionLimits limits_;
    QComboBox* comboPreset = nullptr;
    QDoubleSpinBox* spinPhaseMargin = nullptr;
    QLabel* lblOtherLimits = nullptr;
    QLabel* lblPlantFit = nullptr;
    QLabel* lblUntrusted = nullptr;
    QTableWidget* tableGains = nullptr;
    QCheckBox* chkWithIntegral = nullptr;
    SuggestionBodePlot* plotBode = nullptr;
    SuggestionStepPlot* plotStep = nullptr;
    QPushButton* btApply = nullptr;
    QPushButton* btUndo = nullptr;
    QPushButton* btRunStep = nullptr;
    QPushButton* btMeasureAgain = nullptr;
    QLabel* lblResult = nullptr;
};

} // namespace zephan
