#pragma once
#include <QJsonObject>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace zephan::ctl {

// What a command found, kept twice: rows of label and text for people, and
// one JSON object for scripts.
struct Report {
    QJsonObject json;
    std::vector<std::pair<QString, QString>> rows;
    // What the command left on a drive ("axis 4 holds Kp 115, ..."), said on
    // stderr when the report cannot be printed; empty when it wrote nothing.
    QString done;

    void row(const QString& label, const QString& text) { rows.emplace_back(label, text); }

    // The rows with their texts aligned, one a line; or the object on one line.
    std::string render(bool asJson) const;
};

// The version of the JSON objects' layout (docs/zephanctl.md): every object
// carries it, with the command's name.
inline constexpr int JsonSchemaVersion = 4;

// An empty report for `command` ("scan", "params load"); a null name when
// the command line named none.
Report commandReport(const QString& command);

} // namespace zephan::ctl
