/*
 * Records one thread's write statements through the database's statement observer, from
 * construction to destruction, for a test to read at any point between.
 */
#include "foundation/write_statements_fixture.h"

#include "foundation/persistence/sqlite_database.h"

#include <QThread>

namespace olvu::test {

WriteStatementsOnThisThread::WriteStatementsOnThisThread() {
  QThread* const thread = QThread::currentThread();
  persistence::Database::setStatementObserverForTesting([this, thread](const QString& sql) {
    // Statements of other threads also reach the observer; they are passed over before the lock is
    // taken.
    if (QThread::currentThread() != thread) return;
    static const QStringList kWrites = {"BEGIN", "INSERT", "UPDATE", "DELETE"};
    // Only the first word counts, in any case: "begin immediate" gives BEGIN.
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (!kWrites.contains(verb)) return;
    std::lock_guard lock(mutex_);
    statements_ << sql;
  });
}

// The observer holds this, so it is cleared before the members it writes to are destroyed.
WriteStatementsOnThisThread::~WriteStatementsOnThisThread() {
  persistence::Database::setStatementObserverForTesting(nullptr);
}

QStringList WriteStatementsOnThisThread::statements() const {
  std::lock_guard lock(mutex_);
  return statements_;
}

} // namespace olvu::test
