/*
 * Keeps pinyin forms in one SQLite table keyed by item id, each with the fingerprint of its source
 * text. Opening compares the layout number held in the file and rebuilds the table when it
 * differs, so the other methods can rely on its columns. Loading returns fingerprints without
 * checking them, which leaves it to the caller to match them with current texts. Saves and deletes
 * share one helper that runs a prepared statement per entry in a transaction; their failures are
 * logged, not returned.
 */
#include "quickpaste/data/quick_paste_pinyin_store.h"

#include "store/store_locations.h"

#include "foundation/uuid_text.h"
#include "platform/system_log.h"

namespace olvu {
namespace {

// The layout of the file; a file of another layout is emptied and filled again.
constexpr int kLayout = 1;

const QString kCategory = QStringLiteral("quickpaste");

} // namespace

std::optional<QuickPastePinyinStore> QuickPastePinyinStore::open(const QString& path) {
  auto db = persistence::Database::open(path);
  if (!db) {
    SystemLog::error(kCategory,
                     QStringLiteral("Failed to open the pinyin forms: ") + db.error().description);
    return std::nullopt;
  }
  QuickPastePinyinStore store(std::move(*db));
  const auto layout = store.db_.scalar(QStringLiteral("PRAGMA user_version"));
  // A new file reports version 0 and so takes the rebuild path, as does one whose version cannot
  // be read.
  const bool current = layout && layout->toInt() == kLayout;
  const QString create = QStringLiteral(
      "CREATE TABLE IF NOT EXISTS pinyin_form (id TEXT PRIMARY KEY, fingerprint INTEGER NOT "
      "NULL, full TEXT NOT NULL, initials TEXT NOT NULL) WITHOUT ROWID");
  // The version is written last: if the drop or the create fails, the old number stays and the
  // next open tries the rebuild again.
  for (const QString& sql :
       {current ? QString() : QStringLiteral("DROP TABLE IF EXISTS pinyin_form"), create,
        QStringLiteral("PRAGMA user_version = %1").arg(kLayout)}) {
    if (sql.isEmpty()) continue;
    if (auto done = store.db_.exec(sql); !done) {
      store.logFailure(QStringLiteral("prepare"), done.error());
      return std::nullopt;
    }
  }
  return store;
}

QString QuickPastePinyinStore::pathBeside(const QString& storePath) {
  return StoreLocations::pinyinCacheBeside(storePath);
}

quint64 QuickPastePinyinStore::fingerprint(const QString& text) {
  // FNV-1a over the UTF-16 units, then the length: stable, unlike Qt's seeded hashes.
  quint64 hash = 0xcbf29ce484222325ULL;
  // Unsigned overflow wraps, which the hash relies on. Saved fingerprints depend on these exact
  // steps, so changing them makes stored forms stop matching their texts.
  for (const QChar c : text) {
    hash = (hash ^ c.unicode()) * 0x100000001b3ULL;
  }
  return (hash ^ quint64(text.size())) * 0x100000001b3ULL;
}

QHash<QUuid, QuickPastePinyinStore::Form> QuickPastePinyinStore::load() {
  QHash<QUuid, Form> forms;
  auto statement =
      db_.prepare(QStringLiteral("SELECT id, fingerprint, full, initials FROM pinyin_form"));
  if (!statement) {
    logFailure(QStringLiteral("read"), statement.error());
    return forms;
  }
  while (true) {
    auto row = statement->step();
    if (!row) {
      logFailure(QStringLiteral("read"), row.error());
      // A read that breaks off midway gives no forms at all, dropping the rows already gathered.
      return {};
    }
    if (!*row) break;
    const QUuid id(statement->text(0));
    // Text that does not parse as a UUID gives a null id; that row is skipped and the rest still
    // load.
    if (id.isNull()) continue;
    forms.insert(id, Form{quint64(statement->int64(1)),
                          PinyinToken{statement->text(2), statement->text(3)}});
  }
  return forms;
}

void QuickPastePinyinStore::save(const QList<QPair<QUuid, Form>>& forms) {
  if (forms.isEmpty()) return;
  runForEach(
      QStringLiteral("write"),
      QStringLiteral("INSERT OR REPLACE INTO pinyin_form (id, fingerprint, full, initials) "
                     "VALUES (?, ?, ?, ?)"),
      forms.size(), [&forms](qsizetype i) -> QVariantList {
        const auto& [id, form] = forms[i];
        // SQLite integers are signed, so a fingerprint with its top bit set is stored as a
        // negative number, and load casts it back to the same bits: all ones is kept as -1.
        return {uuidText(id), qint64(form.fingerprint), form.token.full, form.token.initials};
      });
}

void QuickPastePinyinStore::remove(const QList<QUuid>& ids) {
  if (ids.isEmpty()) return;
  runForEach(QStringLiteral("delete"), QStringLiteral("DELETE FROM pinyin_form WHERE id = ?"),
             ids.size(), [&ids](qsizetype i) -> QVariantList { return {uuidText(ids[i])}; });
}

// All entries stand or fall together: if the third of five fails, the first two are rolled back as
// well.
void QuickPastePinyinStore::runForEach(const QString& what, const QString& sql, qsizetype count,
                                       const std::function<QVariantList(qsizetype)>& binds) {
  auto statement = db_.prepare(sql);
  if (!statement) return logFailure(what, statement.error());
  if (auto begun = db_.exec(QStringLiteral("BEGIN")); !begun)
    return logFailure(what, begun.error());
  for (qsizetype i = 0; i < count; ++i) {
    statement->bindAll(binds(i));
    auto done = statement->run();
    // Reset before the result is checked, so the statement is ready for the next binds and no
    // longer active if a rollback follows.
    statement->reset();
    if (!done) {
      (void)db_.exec(QStringLiteral("ROLLBACK"));
      return logFailure(what, done.error());
    }
  }
  if (auto done = db_.exec(QStringLiteral("COMMIT")); !done) logFailure(what, done.error());
}

void QuickPastePinyinStore::logFailure(const QString& what, const Error& error) const {
  SystemLog::error(
      kCategory, QStringLiteral("Failed to %1 the pinyin forms: %2").arg(what, error.description));
}

} // namespace olvu
