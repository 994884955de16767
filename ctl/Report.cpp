#include "Report.h"

#include <QJsonDocument>

#include <algorithm>

namespace zephan::ctl {

std::string Report::render(bool asJson) const
{
    if (asJson) return QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString() + "\n";
    qsizetype width = 0;
    for (const auto& [label, text] : rows) width = std::max(width, label.size());
    QString out;
    for (const auto& [label, text] : rows) out += label.leftJustified(width + 2) + text + '\n';
    return out.toStdString();
}

} // namespace zephan::ctl
