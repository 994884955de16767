#pragma once
// QJsonDocument keeps the last of two equal keys without a word; a parameter
// file with a key twice is ambiguous, so it is found here first.
#include <QByteArray>
#include <QString>

#include <optional>

namespace zephan {

// The first key that appears twice in one object of `json`, which must be
// valid JSON (QJsonDocument accepted it); none when every key is unique.
// Keys are compared as decoded ("\u004bp" equals "Kp").
std::optional<QString> findDuplicateKey(const QByteArray& json);

} // namespace zephan
