#include "panel/WriteEachKeystrokeSetting.h"

#include <QSettings>

namespace zephan {

namespace {
const QString Key = QStringLiteral("editing/writeEachKeystroke");
const QString FormerOnEnterKey = QStringLiteral("editing/writeGainsOnEnter");

} // namespace

bool savedWriteEachKeystroke()
{
    QSettings settings(QStringLiteral("Zephan"), QStringLiteral("zephan"));
    if (!settings.contains(Key) && settings.contains(FormerOnEnterKey)) {
        // A choice the user made in the former option's menu entry is kept.
        settings.setValue(Key, !settings.value(FormerOnEnterKey).toBool());
        settings.remove(FormerOnEnterKey);
    }
    return settings.value(Key, false).toBool();
}

void saveWriteEachKeystroke(bool on)
{
    QSettings settings(QStringLiteral("Zephan"), QStringLiteral("zephan"));
    settings.setValue(Key, on);
}

} // namespace zephan
