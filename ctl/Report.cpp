/*
 * Starts a command's report with its schema version and name, and at the end renders it as one
 * line of JSON or as aligned rows.
 */
#include "ctl/Report.h"

#include <QJsonDocument>

#include <algorithm>

namespace zephan::ctl {

std::string Report::render(bool asJson) const
{
    if (asJson) return QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString() + "\n";
    qsizetype width = 0;
    for (const auto& [label, text] : rows) width = std::max(width, label.size());
    QString out;
    // The longest label sets the column: beside one of 8 characters, a label of 4 is padded to 10.
    for (const auto& [label, text] : rows) out += label.leftJustified(width + 2) + text + '\n';
    return out.toStdString();
}

Report commandReport(const QString& command)
{
    Report report;
    report.json.insert("schema", JsonSchemaVersion);
    report.json.insert("command", command.isEmpty() ? QJsonValue() : QJsonValue(command));
    return report;
}

} // namespace zephan::ctl
