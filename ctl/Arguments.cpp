#include "Arguments.h"

#include "CommandError.h"
#include "BoardWiring.h"
#include "DriveRegisterMap.h"

namespace zephan::ctl {

namespace {

[[noreturn]] void refuse(const QString& message)
{
    throw CommandError(ExitUsage, message.toStdString());
}

} // namespace

int32_t axisArgument(const QString& text)
{
    bool ok = false;
    const int axis = text.toInt(&ok);
    if (!ok || axis < 1 || axis > AxisCount)
        refuse(QStringLiteral("no axis '%1': axes are 1 to %2").arg(text).arg(AxisCount));
    return axis;
}

int32_t registerArgument(const QString& text)
{
    for (const auto& r : RegisterNames)
        if (text.compare(QLatin1String(r.name.data(), qsizetype(r.name.size())), Qt::CaseInsensitive) == 0)
            return r.reg;
    bool ok = false;
    const int reg = text.toInt(&ok);
    if (!ok || registerWidth(reg) == RegisterWidth::None)
        refuse(QStringLiteral("no register '%1': give a name such as kp, or a number 16..127").arg(text));
    return reg;
}

int32_t valueArgument(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 0);
    if (!ok) refuse(QStringLiteral("'%1' is not a whole number").arg(text));
    return value;
}

QString registerLabel(int32_t reg)
{
    const std::string_view name = registerName(reg);
    if (name.empty()) return QStringLiteral("register %1").arg(reg);
    return QStringLiteral("%1 (%2)").arg(QLatin1String(name.data(), qsizetype(name.size()))).arg(reg);
}

} // namespace zephan::ctl
