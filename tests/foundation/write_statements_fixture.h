#pragma once

#include <QStringList>

#include <mutex>

namespace olvu::test {

// The statements that take or use the store's write lock (BEGIN, INSERT, UPDATE, DELETE) run
// on the thread that made it, while it lives.
class WriteStatementsOnThisThread {
public:
  WriteStatementsOnThisThread();
  ~WriteStatementsOnThisThread();
  QStringList statements() const;

private:
  mutable std::mutex mutex_;
  QStringList statements_;
};

} // namespace olvu::test
