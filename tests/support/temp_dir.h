#pragma once

#include <QString>
#include <QTemporaryDir>

namespace olvu::test {

// A temporary folder removed at the end of the test; `file()` builds paths inside it.
class TempDir {
public:
  TempDir();
  QString path() const { return dir_.path(); }
  QString file(const QString& relative) const { return dir_.filePath(relative); }
  // Writes bytes to a file inside the folder (creating sub-folders) and returns its path.
  QString write(const QString& relative, const QByteArray& bytes) const;

private:
  QTemporaryDir dir_;
};

// True when x11 tests have a display to run against; such tests skip themselves otherwise.
bool hasDisplay();

} // namespace olvu::test
