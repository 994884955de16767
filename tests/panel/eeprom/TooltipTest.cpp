// Every control of the frame names its register, range and unit, and a
// register and the check box that enables it name each other.
#include "FrameFixture.h"

namespace zephan::test {
namespace {

class Tooltips : public FrameFixture {};

TEST_F(Tooltips, NameRegisterRangeAndUnit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"EditFieldiLim", "register 27, 0..255, 0.2 A per count: 5 = 1.0 A"},
        {"ScrollBariLim", "register 27, 0..255, 0.2 A per count: 5 = 1.0 A"},
        {"EditFieldiFall", "register 26, 0..255, 0.2 A per count: 2 = 0.4 A"},
        {"ScrollBarKp", "register 34, 0..32767"},
        {"EditFieldKdi", "register 25, 0..15"},
        // The trip threshold and the box that enables it name each other.
        {"EditFieldCnt16Off",
         "register 46, 0..32767 position counts; acts only while \"Enable Following Error Trip\" is checked"},
        {"CheckBoxConfigB1", "register 22, bit 1 (mask 2); enables \"Following Error Trip\" (register 46)"},
        {"CheckBoxConfigB7", "register 22, bit 7 (mask 128)"},
        {"CheckBoxConfigB0", "register 22, bit 0 (mask 1)"},
        {"CheckBoxComndB6", "register 28, bit 6 (mask 64)"},
        {"CheckBoxComndB5", "Use this flag only in Step&Dir mode!"},
        {"PopupMenuMode", "register 21, bits 7-6 (mask 192): operating mode"},
        {"PopupMenuServoLoopTime",
         "register 21, bits 5-3 (mask 56): servo loop period code c, 625 x 2^c ticks of 0.2 us (code 7: 65536 ticks)"},
        {"PopupMenuSPIinterpol", "register 21, bits 2-0 (mask 7): SPI interpolation code c, 2^c points per move"},
    };
    for (const auto& [name, tip] : cases)
        EXPECT_EQ(control<QWidget>(QString::fromLatin1(name))->toolTip().toStdString(), tip) << name;
}

TEST_F(Tooltips, NoEditorBoxOrSelectorGoesWithout)
{
    int controls = 0;
    for (QWidget* w : frame->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QScrollBar*>(w) && !qobject_cast<QCheckBox*>(w) &&
            !qobject_cast<QComboBox*>(w))
            continue;
        if (w->parentWidget() != frame.get()) continue; // a selector's inner parts
        ++controls;
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_EQ(controls, 8 + 8 + 11 + 3);
}

} // namespace
} // namespace zephan::test
