#pragma once

#include "foundation/persistence/sqlite_database.h"
#include "foundation/text/pinyin_token.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

// The pinyin forms of the history's texts, kept in a file of their own beside the store so
// the next session need not transliterate the history again (a fraction of a megabyte a
// second on Chinese text). Derived data only: a form counts for the text whose fingerprint
// it carries and is made again when the text changes; a lost or unreadable file just means
// the forms are made again. Only texts that need transliteration are kept (the form of an
// ASCII text costs nothing). One thread.
class QuickPastePinyinStore {
public:
  struct Form {
    quint64 fingerprint = 0; // of the text it was made from
    PinyinToken token;
  };

  // Opens or creates the file; none when it cannot be used (the caller goes without).
  static std::optional<QuickPastePinyinStore> open(const QString& path);
  // The file kept beside a store file.
  static QString pathBeside(const QString& storePath);
  // A fingerprint of a text, the same in every process and on every machine.
  static quint64 fingerprint(const QString& text);

  QHash<QUuid, Form> load();
  void save(const QList<QPair<QUuid, Form>>& forms);
  void remove(const QList<QUuid>& ids);

private:
  explicit QuickPastePinyinStore(persistence::Database db) : db_(std::move(db)) {}
  // Runs `sql` once for each of `count` bind lists, in one transaction.
  void runForEach(const QString& what, const QString& sql, qsizetype count,
                  const std::function<QVariantList(qsizetype)>& binds);
  void logFailure(const QString& what, const Error& error) const;

  persistence::Database db_;
};

} // namespace olvu
