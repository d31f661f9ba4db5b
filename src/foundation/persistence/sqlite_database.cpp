/*
 * Wraps SQLite's C interface in two move-only owners, a connection and a prepared statement, and
 * turns failing result codes into Expected errors. A Database prepares a Statement, which is then
 * bound, stepped and read, and reset before it is bound again. SQLite gets pointers to bound texts
 * and bytes, not copies, so bound_ has to outlive their use. Error details are read from the
 * connection, which holds just the latest ones, so they are fetched right after the failing call.
 * The statement observer is shared by all connections and guarded by a mutex.
 */
#include "foundation/persistence/sqlite_database.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <sqlite3.h>

namespace olvu::persistence {
namespace {

std::mutex g_observerMutex;
Database::StatementObserver g_observer;

// The observer runs with the mutex held. It must not prepare or execute SQL through a Database,
// nor replace the observer, because the mutex is not recursive and the thread would block on
// itself.
void notifyObserver(const QString& sql) {
  std::lock_guard lock(g_observerMutex);
  if (g_observer) g_observer(sql);
}

// A store file is created empty and private before SQLite sees it, so neither the file nor
// the "-wal"/"-shm" files SQLite derives from its mode are ever readable by others.
bool createPrivateFile(const QString& path) {
  // An existing file counts as success and keeps its permissions.
  if (QFileInfo::exists(path)) return true;
  QFile file(path);
  // NewOnly makes this fail if the file appeared after the check above, so its content is not
  // truncated.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  file.close();
  return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString quoted(const QString& identifier) {
  QString escaped = identifier;
  // A double quote inside a quoted SQL identifier is written twice: a"b becomes "a""b".
  escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// ---------------------------------------------------------------------------------------
// Statement

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), bound_(std::move(other.bound_)) {
  // The source is emptied so that its destructor does not finalise the statement a second time.
  // Moving bound_ leaves the bytes where they are, so the pointers SQLite holds stay valid.
  other.db_ = nullptr;
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The old statement goes before bound_ is replaced, because it may still point into those
    // bytes.
    if (stmt_) sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = other.stmt_;
    bound_ = std::move(other.bound_);
    other.db_ = nullptr;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() {
  // This body runs before bound_ is destroyed, so SQLite has let go of the bytes by the time they
  // are freed.
  if (stmt_) sqlite3_finalize(stmt_);
}

// SQLite accepts new values just before the first step or after a reset, not while rows are being
// read.
void Statement::bind(int index, const QVariant& value) {
  if (!value.isValid()) {
    sqlite3_bind_null(stmt_, index);
    return;
  }
  switch (value.typeId()) {
  case QMetaType::Bool:
    sqlite3_bind_int64(stmt_, index, value.toBool() ? 1 : 0);
    return;
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Long:
  case QMetaType::ULong:
    sqlite3_bind_int64(stmt_, index, value.toLongLong());
    return;
  case QMetaType::Double:
  case QMetaType::Float:
    sqlite3_bind_double(stmt_, index, value.toDouble());
    return;
  // Texts and bytes stay with the statement until it is reset, so SQLite reads them where
  // they are instead of taking a copy: a 100 MB capture is not held twice more while it is
  // written.
  case QMetaType::QString: {
    // When bound_ grows, the QByteArray objects may move but their heap data does not, so pointers
    // bound earlier remain good.
    const QByteArray& utf8 = bound_.emplace_back(value.toString().toUtf8());
    sqlite3_bind_text64(stmt_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                        SQLITE_STATIC, SQLITE_UTF8);
    return;
  }
  case QMetaType::QByteArray: {
    const QByteArray& bytes = bound_.emplace_back(value.toByteArray());
    // An empty but present blob stays a blob, not NULL.
    sqlite3_bind_blob64(stmt_, index, bytes.isEmpty() ? "" : bytes.constData(),
                        static_cast<sqlite3_uint64>(bytes.size()), SQLITE_STATIC);
    return;
  }
  default:
    sqlite3_bind_null(stmt_, index);
    return;
  }
}

void Statement::bindUtf8(int index, const QByteArray& utf8) {
  // The stored copy shares the caller's buffer and keeps it alive; if the caller changes its array
  // later, that array detaches and the bound bytes stay as they were.
  const QByteArray& text = bound_.emplace_back(utf8);
  sqlite3_bind_text64(stmt_, index, text.isEmpty() ? "" : text.constData(),
                      static_cast<sqlite3_uint64>(text.size()), SQLITE_STATIC, SQLITE_UTF8);
}

// Parameters beyond the end of the list keep their earlier binding, or NULL on a fresh statement.
void Statement::bindAll(const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i)
    bind(i + 1, values[i]);
}

Expected<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The code and message are copied before the reset, since another call on the connection may
  // replace them.
  Error error{kSqliteErrorDomain, sqlite3_extended_errcode(db_),
              QString::fromUtf8(sqlite3_errmsg(db_))};
  sqlite3_reset(stmt_);
  return std::unexpected(error);
}

// Resets after success and failure alike, so the statement can run again and holds no lock. The
// bindings and bound_ survive; a loop that binds new values should call reset() between rounds, or
// bound_ keeps growing.
Expected<void> Statement::run() {
  auto stepped = step();
  sqlite3_reset(stmt_);
  if (!stepped) return std::unexpected(stepped.error());
  return {};
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // The bindings are cleared before the bytes they point to are freed.
  sqlite3_clear_bindings(stmt_);
  bound_.clear();
}

int Statement::columnCount() const {
  return sqlite3_column_count(stmt_);
}
bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
qint64 Statement::int64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}
double Statement::real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

QString Statement::text(int column) const {
  // The text is fetched before its size, because this call may convert the column to UTF-8 and the
  // byte count has to describe the converted form.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return data ? QString::fromUtf8(data, size) : QString();
}

QByteArray Statement::blob(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  // SQLite returns a null pointer for an empty blob as well as for NULL. The column type tells
  // them apart: NULL gives a null array, an empty blob an empty one that is not null.
  if (!data)
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL ? QByteArray() : QByteArray("");
  return QByteArray(data, size);
}

QVariant Statement::value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
  case SQLITE_INTEGER:
    return QVariant::fromValue<qlonglong>(int64(column));
  case SQLITE_FLOAT:
    return real(column);
  case SQLITE_TEXT:
    return text(column);
  case SQLITE_BLOB:
    return blob(column);
  default:
    return QVariant();
  }
}

// ---------------------------------------------------------------------------------------
// Database

Database::Database(Database&& other) noexcept
    : db_(other.db_), walHook_(std::move(other.walHook_)) {
  other.db_ = nullptr;
}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    // sqlite3_close_v2 defers the real close while statements are still open, so a Statement that
    // outlives its Database can still be finalised. The hook object is replaced after the close
    // because SQLite holds a raw pointer to it.
    if (db_) sqlite3_close_v2(db_);
    db_ = other.db_;
    walHook_ = std::move(other.walHook_);
    other.db_ = nullptr;
  }
  return *this;
}

void Database::setWalCommitHook(WalCommitHook hook) {
  if (!db_) return;
  // This frees the previous hook object, so the method must not be called from inside the hook.
  walHook_ = std::make_unique<WalCommitHook>(std::move(hook));
  sqlite3_wal_hook(
      db_,
      [](void* arg, sqlite3*, const char* schema, int frames) {
        (*static_cast<WalCommitHook*>(arg))(QString::fromUtf8(schema), frames);
        // Any other code would make the committing statement report an error although the commit
        // has taken place.
        return SQLITE_OK;
      },
      walHook_.get());
}

Database::~Database() {
  if (db_) sqlite3_close_v2(db_);
}

Expected<Database> Database::open(const QString& path, bool create) {
  if (create && !createPrivateFile(path)) {
    return makeError(kSqliteErrorDomain, SQLITE_CANTOPEN,
                     QStringLiteral("unable to open database file"));
  }
  sqlite3* db = nullptr;
  // NOMUTEX drops SQLite's lock on the connection, so two threads must not use it at once. Without
  // the create flag a missing file is an error.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite normally returns a handle even when opening fails. It carries the message and must
    // still be closed, after the message is copied; it is null when memory ran out, and closing
    // null does nothing.
    Error error{kSqliteErrorDomain, db ? sqlite3_extended_errcode(db) : rc,
                db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc))};
    sqlite3_close_v2(db);
    return std::unexpected(error);
  }
  sqlite3_extended_result_codes(db, 1);
  // A lock held by another connection is waited for up to 5000 ms, or five seconds, before the
  // call fails as busy.
  sqlite3_busy_timeout(db, 5000);
  return Database(db);
}

// Call this directly after the failure: with an open connection, the details come from its latest
// error and not from rc.
Error Database::errorFor(int rc) const {
  if (!db_) return Error{kSqliteErrorDomain, rc, QString::fromUtf8(sqlite3_errstr(rc))};
  return Error{kSqliteErrorDomain, sqlite3_extended_errcode(db_),
               QString::fromUtf8(sqlite3_errmsg(db_))};
}

Expected<void> Database::attach(const QString& path, const QString& schemaName) {
  if (!createPrivateFile(path)) {
    return makeError(kSqliteErrorDomain, SQLITE_CANTOPEN,
                     QStringLiteral("unable to open database file"));
  }
  // The path is bound as a parameter, so quotes in it need no escaping.
  auto stmt = prepare(QStringLiteral("ATTACH DATABASE ? AS ") + quoted(schemaName));
  if (!stmt) return std::unexpected(stmt.error());
  stmt->bind(1, path);
  return stmt->run();
}

// The text may hold several statements separated by semicolons. Execution stops at the first
// failure, and the effects of earlier statements remain unless a surrounding transaction is rolled
// back. Result rows are discarded.
Expected<void> Database::exec(const QString& sql) {
  notifyObserver(sql);
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(errorFor(rc));
  return {};
}

// Compiles the first statement of the text and ignores what follows it. Text with nothing but
// blanks or comments succeeds, but yields a Statement whose isValid() is false.
Expected<Statement> Database::prepare(const QString& sql) {
  notifyObserver(sql);
  sqlite3_stmt* stmt = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  const int rc =
      sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(errorFor(rc));
  return Statement(db_, stmt);
}

Expected<QVariant> Database::scalar(const QString& sql, const QVariantList& binds) {
  auto stmt = prepare(sql);
  if (!stmt) return std::unexpected(stmt.error());
  stmt->bindAll(binds);
  auto row = stmt->step();
  if (!row) return std::unexpected(row.error());
  // No row and a NULL in the first column both come back as an invalid QVariant, so callers cannot
  // tell them apart.
  return *row ? stmt->value(0) : QVariant();
}

qint64 Database::lastInsertRowId() const {
  return sqlite3_last_insert_rowid(db_);
}

void Database::releaseCachedPages() {
  if (db_) sqlite3_db_release_memory(db_);
}

bool Database::inTransaction() const {
  // SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT or ROLLBACK, including a
  // rollback it performs itself after certain errors.
  return db_ && sqlite3_get_autocommit(db_) == 0;
}

void Database::setStatementObserverForTesting(StatementObserver observer) {
  // Taking the lock waits for a notification in progress, so the previous observer is no longer
  // running when this returns. An empty function switches observation off.
  std::lock_guard lock(g_observerMutex);
  g_observer = std::move(observer);
}

} // namespace olvu::persistence
