#pragma once

// The build folder the test programs were built in. Read at run time (the programs sit in its
// tests/ folder) so that no compile command carries the checkout's path and a second
// checkout reuses the compiler cache.
#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace olvu::test {

inline QString buildDir() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

} // namespace olvu::test
