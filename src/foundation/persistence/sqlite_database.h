#pragma once

#include "foundation/error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace olvu::persistence {

// Errors that SQLite reports carry ErrorDomain::kSQLite, the extended result code and
// SQLite's own message ("database or disk is full" for SQLITE_FULL, code 13).
inline const QString& kSqliteErrorDomain = ErrorDomain::kSQLite;

// A prepared statement; finalised when it goes out of scope. Bind indexes start at 1, column
// indexes at 0, as in SQLite.
class Statement {
public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  bool isValid() const { return stmt_ != nullptr; }

  // Binds a SQL value: an invalid QVariant is NULL, bool and integers INTEGER, double REAL,
  // QString TEXT, QByteArray BLOB. Other types are a programming error and bind NULL.
  void bind(int index, const QVariant& value);
  void bindAll(const QVariantList& values);
  // Binds bytes known to be valid UTF-8 as TEXT, without converting them.
  void bindUtf8(int index, const QByteArray& utf8);

  // Advances one row: true when a row is available, false when done.
  Expected<bool> step();
  // Runs a statement that returns no rows.
  Expected<void> run();
  void reset();

  int columnCount() const;
  bool isNull(int column) const;
  qint64 int64(int column) const;
  double real(int column) const;
  QString text(int column) const;
  QByteArray blob(int column) const;
  // The column as its stored SQL type (null, qlonglong, double, QString or QByteArray).
  QVariant value(int column) const;

private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<QByteArray> bound_; // the texts and bytes bound until the next reset
};

// One SQLite connection, closed when it goes out of scope. Belongs to one thread.
class Database {
public:
  Database() = default;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Opens (and creates when missing) the database file at `path`. A new file is created
  // readable by its owner only, because stores hold the user's history.
  static Expected<Database> open(const QString& path, bool create = true);

  bool isOpen() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }

  // Attaches the database file at `path` (created private when missing) as `schemaName`.
  Expected<void> attach(const QString& path, const QString& schemaName);

  Expected<void> exec(const QString& sql);
  Expected<Statement> prepare(const QString& sql);
  // Runs a query and returns the first column of the first row (null when no row).
  Expected<QVariant> scalar(const QString& sql, const QVariantList& binds = {});

  qint64 lastInsertRowId() const;
  // True while a transaction is open on this connection.
  bool inTransaction() const;
  // Hands the pages this connection caches (of every attached store) back to the heap; the
  // next reads load what they need again. On the connection's own thread.
  void releaseCachedPages();

  // The error SQLite reports for result code `rc` on this connection.
  Error errorFor(int rc) const;

  // Called on the committing thread after each commit into a store in WAL mode, with the
  // store's schema name and the number of frames its write-ahead log now holds. Setting it
  // replaces SQLite's automatic checkpoint, which would otherwise copy a large commit back
  // into the store on the committing thread.
  using WalCommitHook = std::function<void(const QString& schemaName, int frames)>;
  void setWalCommitHook(WalCommitHook hook);

  // Every statement text this connection prepares is passed to the observer (tests use it
  // to check which columns a query reads).
  using StatementObserver = std::function<void(const QString& sql)>;
  static void setStatementObserverForTesting(StatementObserver observer);

private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
  std::unique_ptr<WalCommitHook> walHook_; // stays put when the connection moves
};

// Quotes an identifier of our own schema for SQL ("ZCLIPBOARDITEM" -> "\"ZCLIPBOARDITEM\"").
QString quoted(const QString& identifier);

} // namespace olvu::persistence
