/*
 * Keeps the option as one boolean in QSettings; reading and writing must name the same
 * organisation, application and key, and an absent key reads as false.
 */
#include "panel/WriteGainsOnEnterSetting.h"

#include <QSettings>

namespace zephan {

namespace {
QString key() { return QStringLiteral("editing/writeGainsOnEnter"); }
} // namespace

bool savedWriteGainsOnEnter()
{
    const QSettings settings(QStringLiteral("Zephan"), QStringLiteral("zephan"));
    return settings.value(key(), false).toBool();
}

void saveWriteGainsOnEnter(bool on)
{
    QSettings settings(QStringLiteral("Zephan"), QStringLiteral("zephan"));
    settings.setValue(key(), on);
}

} // namespace zephan
