/*
 * Walks the raw JSON text once with a stack of the open objects and lists, each object holding the
 * keys seen in it so far. It checks no structure of its own and relies on text that a parser has
 * accepted.
 */
#include "paramsets/JsonDuplicateKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <vector>

namespace zephan {

namespace {

struct Scope {
    bool object;
    QSet<QString> keys;
};

// A string token's text, decoded as the parser decodes it.
QString decodedString(const QByteArray& token)
{
    // Without an escape, cutting off the quotes is enough; otherwise the token is wrapped in a
    // list, because QJsonDocument takes no bare string at the root.
    if (!token.contains('\\')) return QString::fromUtf8(token.mid(1, token.size() - 2));
    return QJsonDocument::fromJson('[' + token + ']').array().at(0).toString();
}

// The end (one past the closing quote) of the string token opening at `start`.
qsizetype stringEnd(const QByteArray& json, qsizetype start)
{
    // A backslash also skips the character after it, so in "a\"b" the inner quote does not end the
    // token.
    qsizetype i = start + 1;
    while (i < json.size() && json[i] != '"') i += json[i] == '\\' ? 2 : 1;
    return i + 1;
}

} // namespace

std::optional<QString> findDuplicateKey(const QByteArray& json)
{
    std::vector<Scope> scopes;
    bool expectKey = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        switch (json[i]) {
        case '{':
            scopes.push_back({true, {}});
            expectKey = true;
            break;
        case '[':
            scopes.push_back({false, {}});
            expectKey = false;
            break;
        case '}':
        case ']':
            if (!scopes.empty()) scopes.pop_back();
            expectKey = false;
            break;
        case ',':
            // A comma inside a list separates values, so only one directly inside an object
            // announces a key.
            expectKey = !scopes.empty() && scopes.back().object;
            break;
        case '"': {
            const qsizetype end = stringEnd(json, i);
            if (expectKey) {
                const QString key = decodedString(json.mid(i, end - i));
                if (scopes.back().keys.contains(key)) return key;
                scopes.back().keys.insert(key);
                expectKey = false;
            }
            // The loop's ++i then steps past the closing quote, so braces and commas inside
            // strings never reach the switch.
            i = end - 1;
            break;
        }
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace zephan
