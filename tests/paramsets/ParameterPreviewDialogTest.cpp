/*
 * Builds the preview dialog from a fixed two-register preview and inspects its widgets without
 * ever showing it. The flag given to preview() selects between the two forms: one that offers a
 * write to the drive and one that only compares. Both tests find the widgets by object name or
 * type, so renaming an object in the dialog breaks them even if it looks the same.
 */
#include "panel/ParameterPreviewDialog.h"
#include "support/NamedChild.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

// Each change holds a register and two values, which the table shows in that order: Kp gives 250
// in column 1 and 100 in column 2.
ParameterPreview preview(bool writes)
{
    return {QStringLiteral("Load parameters"), QStringLiteral("the file a.json"),      QStringLiteral("axis 4"),
            QStringLiteral("File value"),      {{RegKp, 250, 100}, {RegMode, 42, 26}}, writes};
}

// The button box is looked up with an empty name, so by its type. The texts come in the order
// buttons() returns them.
QStringList buttonTexts(const QDialog& dialog)
{
    QStringList texts;
    for (QAbstractButton* b : namedChild<QDialogButtonBox>(&dialog, {})->buttons()) texts << b->text();
    return texts;
}

TEST(ParameterPreviewDialog, TheTableShowsEachChangeAndAWriteSaysNothingGoesToEeprom)
{
    ParameterPreviewDialog dialog(preview(true));
    auto* table = namedChild<QTableWidget>(&dialog, "ParameterChanges");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "File value");
    // Mode values are split into bit fields: 42 is 5 * 8 + 2 and 26 is 3 * 8 + 2, so the rows
    // differ only in the time, 4 ms against 1 ms.
    const QStringList expected[] = {
        {"Kp (34)", "250", "100"},
        {"Mode (21)", "42: Step&Dir with SPI, 4 ms, 4 points", "26: Step&Dir with SPI, 1 ms, 4 points"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) EXPECT_EQ(table->item(row, column)->text(), expected[row][column]);
    EXPECT_TRUE(namedChild<QLabel>(&dialog, "PreviewEepromNote")->text().contains("Nothing goes to EEPROM"));
    EXPECT_EQ(namedChild<QLabel>(&dialog, "PreviewCount")->text(), "2 register(s) differ:");
    EXPECT_TRUE(buttonTexts(dialog).contains("Write to drive"));
    auto* cancel = namedChild<QDialogButtonBox>(&dialog, {})->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isDefault()) << "Enter must not write";
}

TEST(ParameterPreviewDialog, AComparisonOnlyShowsAndCloses)
{
    ParameterPreviewDialog dialog(preview(false));
    EXPECT_EQ(dialog.findChild<QLabel*>("PreviewEepromNote"), nullptr);
    // Comparing the whole list also proves that no write or cancel button is present.
    EXPECT_EQ(buttonTexts(dialog), QStringList{"Close"});
}

} // namespace
} // namespace zephan::test
