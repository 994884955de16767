/*
 * Builds the frame's controls from the register tables and connects them to the drive in both
 * directions. User changes go out through the editor rows, through applyRegisterBit for the check
 * boxes and through picks_ for the selectors. Drive values come in through reloadEditors and
 * loadDriveControls, which set the same controls and so run the same handlers. Loading and
 * blanking therefore belong inside a pending reload, which keeps those handlers from writing.
 * tuningShown goes the other way and gathers a snapshot from the controls alone.
 */
#include "panel/EepromRegistersFrame.h"

#include "workbench/MapText.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"
#include "panel/ParameterEditorRow.h"
#include "panel/RegisterBitRule.h"
#include "panel/RegisterTooltips.h"
#include "panel/WheelNeedsFocus.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace zephan {

namespace {

// The role of each editor row in its control names.
struct RowName {
    int32_t reg;
    const char* name;
};
constexpr std::array<RowName, 8> RowNames = {{
    {RegKp, "Kp"},
    {RegKi, "Ki"},
    {RegKd, "Kd"},
    {RegKdi, "Kdi"},
    {RegILim, "iLim"},
    {RegIFall, "iFall"},
    {RegStepMul, "StepMul"},
    {RegCnt16Off, "Cnt16Off"},
}};

// A register without an entry is named by its number, so its controls still get a name of their
// own.
QString rowName(int32_t reg)
{
    for (const auto& r : RowNames)
        if (r.reg == reg) return QString::fromLatin1(r.name);
    return QString::number(reg);
}

// The order in which the panel is blanked.
constexpr std::array<int32_t, 8> ClearOrder = {RegKp, RegCnt16Off, RegIFall, RegILim, RegKd, RegKdi, RegKi, RegStepMul};

// Sizes in pixels; the scroll bars are made 2 lower than a row (15) and the selectors 3 higher
// (20).
constexpr int EditWidth = 40;
constexpr int RowHeight = 17;
constexpr int BarMinWidth = 96;

} // namespace

EepromRegistersFrame::EepromRegistersFrame(Session& session, UserPrompt& prompt, std::function<void()> showLoopInfo,
                                           QWidget* parent)
    : QGroupBox(QStringLiteral("EEPROM registers"), parent), session_(session),
      picks_(session, prompt, std::move(showLoopInfo))
{
    setObjectName(QStringLiteral("Frame2"));
    setFont(QFont(QStringLiteral("Arial"), 8));

    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(0);
    for (size_t i = 0; i < ConfigBits.size(); ++i) {
        // The names count bits down from 7: index 0 gives CheckBoxConfigB7 and index 7 gives
        // CheckBoxConfigB0. The three command boxes below run from B7 to B5 in the same way. Box
        // and table entry share an index, which the loading and the snapshot rely on.
        configBoxes_[i] = makeBitBox(ConfigBits[i], QStringLiteral("CheckBoxConfigB%1").arg(7 - i));
        boxes->addWidget(configBoxes_[i]);
    }
    for (size_t i = 0; i < ComndBits.size(); ++i) {
        comndBoxes_[i] = makeBitBox(ComndBits[i], QStringLiteral("CheckBoxComndB%1").arg(7 - i));
        boxes->addWidget(comndBoxes_[i]);
    }
    boxes->addStretch(1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    int line = 0;
    // The table order sets both the grid line of a row and its place in rows_, and so the order in
    // which reloadEditors reads the registers.
    for (const ParameterRow& row : ParameterRows) {
        auto editor = std::make_unique<ParameterEditorRow>(row, rowName(row.reg), session_, this);
        editor->editField()->setFixedSize(EditWidth, RowHeight);
        editor->scrollBar()->setFixedHeight(RowHeight - 2);
        editor->scrollBar()->setMinimumWidth(BarMinWidth);
        // A bar move leads to a register write, so the wheel counts only once the bar has the
        // focus.
        ignoreWheelUntilFocused(editor->scrollBar());
        const QString tip = parameterTooltip(row);
        editor->editField()->setToolTip(tip);
        editor->scrollBar()->setToolTip(tip);
        grid->addWidget(editor->label(), line, 0);
        grid->addWidget(editor->editField(), line, 1);
        grid->addWidget(editor->scrollBar(), line, 2);
        ++line;
        rows_.push_back(std::move(editor));
    }

    mode_ = makeSelector(ModeTexts, QStringLiteral("PopupMenuMode"), ModeField);
    interpol_ = makeSelector(InterpolTexts, QStringLiteral("PopupMenuSPIinterpol"), InterpolField);
    loopTime_ = makeSelector(LoopTimeTexts, QStringLiteral("PopupMenuServoLoopTime"), LoopTimeField);
    const std::array<std::pair<QString, QComboBox*>, 3> selectors = {{
        {QStringLiteral("Mode"), mode_},
        {QStringLiteral("SPI Interpolation"), interpol_},
        {QStringLiteral("Servo Loop Time"), loopTime_},
    }};
    for (const auto& [caption, selector] : selectors) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, line, 0);
        // Spans the text box and scroll bar columns.
        grid->addWidget(selector, line, 1, 1, 2);
        ++line;
    }
    // line now stands one past the last selector, so this empty row takes the spare height and the
    // rows stay packed at the top.
    grid->setRowStretch(line, 1);
    grid->setColumnStretch(2, 1); // spare width goes to the scroll bars

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(boxes);
    layout->addLayout(grid, 1);

    // The selectors are connected only after makeSelector has filled them, because adding the
    // first item to an empty combo box already changes its index and would count as a pick. These
    // signals also fire when code sets the index, so loadDriveControls and clearDriveControls pass
    // through the same handlers.
    connect(mode_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int shown = picks_.pickMode(index);
        if (shown != index) {
            // Setting back after a No is not a pick of its own: the drive
            // already got the mode-cleared value.
            const QSignalBlocker quiet(mode_);
            mode_->setCurrentIndex(shown);
        }
    });
    connect(loopTime_, &QComboBox::currentIndexChanged, this, [this](int index) { picks_.pickLoopTime(index); });
    connect(interpol_, &QComboBox::currentIndexChanged, this, [this](int index) { picks_.pickInterpolation(index); });
}

// Defined here, where ParameterEditorRow is a complete type: the header only declares it, and
// destroying the unique_ptrs in rows_ needs its definition.
EepromRegistersFrame::~EepromRegistersFrame() = default;

QCheckBox* EepromRegistersFrame::makeBitBox(const RegisterBit& bit, const QString& name)
{
    auto* box = new QCheckBox(mapText(bit.caption), this);
    box->setObjectName(name);
    ignoreWheelUntilFocused(box);
    box->setToolTip(registerBitTooltip(bit));
    // toggled fires for setChecked as well as for a click, but only when the state really changes.
    // The bit is captured by value, so the handler does not depend on the reference passed in.
    connect(box, &QCheckBox::toggled, this,
            [this, bit](bool checked) { applyRegisterBit(bit, checked, session_.context(), session_); });
    return box;
}

template <size_t N>
QComboBox* EepromRegistersFrame::makeSelector(const std::array<std::string_view, N>& texts, const QString& name,
                                              const ModeRegisterField& field)
{
    auto* selector = new QComboBox(this);
    selector->setObjectName(name);
    selector->setToolTip(modeFieldTooltip(field));
    ignoreWheelUntilFocused(selector);
    for (std::string_view text : texts) selector->addItem(mapText(text));
    // Qt selects the first item as soon as it is added to an empty list; this puts the selector
    // back to no selection until a drive has been read.
    selector->setCurrentIndex(-1);
    selector->setFixedHeight(RowHeight + 3);
    return selector;
}

// The register must belong to one of the rows: there is no fallback, and reaching the end of the
// search is undefined behaviour.
ParameterEditorRow& EepromRegistersFrame::rowOf(int32_t reg) const
{
    for (const auto& row : rows_)
        if (row->row().reg == reg) return *row;
    Q_UNREACHABLE();
}

void EepromRegistersFrame::reloadEditors(SpiLink& link)
{
    for (const auto& row : rows_) row->showRegisterValue(link.read(session_.axis(), row->row().reg));
}

void EepromRegistersFrame::loadDriveControls(SpiLink& link)
{
    TuningContext& context = session_.context();
    // One read serves all three selectors, as their fields share this register; they thus show the
    // same moment of the drive.
    const int32_t reg21 = link.read(context.CurrentAxis, RegMode);
    // Both shadows are filled before any control is set, so a handler run by the settings below
    // finds this drive's values in the context, not those from before.
    context.ConfigShadow = link.read(context.CurrentAxis, RegConfig);
    context.ComndShadow = link.read(context.CurrentAxis, RegComnd);

    mode_->setCurrentIndex(modeEntry(reg21));
    loopTime_->setCurrentIndex(loopCode(reg21));
    interpol_->setCurrentIndex(interpolCode(reg21));

    for (size_t i = 0; i < comndBoxes_.size(); ++i)
        comndBoxes_[i]->setChecked((context.ComndShadow & ComndBits[i].mask) != 0);
    for (size_t i = 0; i < configBoxes_.size(); ++i)
        configBoxes_[i]->setChecked((context.ConfigShadow & ConfigBits[i].mask) != 0);
}

void EepromRegistersFrame::setWriteEachKeystroke(bool on)
{
    for (const auto& row : rows_) row->setWriteEachKeystroke(on);
}

// Call it with a reload already pending, as the connection monitor does: every control that
// changes here runs its handler just as a user's change would.
void EepromRegistersFrame::clearDriveControls()
{
    mode_->setCurrentIndex(-1);
    loopTime_->setCurrentIndex(-1);
    interpol_->setCurrentIndex(-1);

    // Goes by register, not by position in rows_, so the blanking order is independent of the
    // reload order.
    for (int32_t reg : ClearOrder) rowOf(reg).clear();

    for (QCheckBox* box : comndBoxes_) box->setChecked(false);
    for (QCheckBox* box : configBoxes_) box->setChecked(false);
}

TuningSnapshot EepromRegistersFrame::tuningShown() const
{
    // A row's bar holds what went to or came from the drive; its text may
    // still wait for Enter.
    const auto shown = [&](int32_t reg) { return int32_t(rowOf(reg).scrollBar()->value()); };
    TuningSnapshot tuning;
    tuning.kp = shown(RegKp);
    tuning.ki = shown(RegKi);
    tuning.kd = shown(RegKd);
    tuning.kdIndex = shown(RegKdi);
    tuning.currentLimit = shown(RegILim);
    tuning.currentFallback = shown(RegIFall);
    // Finds the trip's check box by its mask, so the order of ConfigBits may change without
    // picking another box. The mask must stay in that table, since the position found is used as
    // an index without a test.
    const auto tripBit = std::find_if(ConfigBits.begin(), ConfigBits.end(),
                                      [](const RegisterBit& bit) { return bit.mask == ConfigFollowingErrorTrip; });
    // The trip setting joins two sources: the on/off state from a configuration bit and its value
    // from the Cnt16Off row.
    tuning.trip = TripSetting{configBoxes_[size_t(tripBit - ConfigBits.begin())]->isChecked(), shown(RegCnt16Off)};
    return tuning;
}

} // namespace zephan
