#pragma once
// A window's control found by its object name.
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace zephan::test {

// The child of `parent` named `name`; a missing one fails the test and gives
// nullptr.
template <typename T>
T* namedChild(const QObject* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

} // namespace zephan::test
