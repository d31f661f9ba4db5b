#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <memory>
#include <optional>

namespace olvu {

class SerialExecutor;

// The user-defaults stand-in: one JSON file per domain in the preferences folder, rewritten
// atomically after every change. Keys are used exactly as given ("olvu.…"). Safe to use from
// any thread. Values live in memory; the file is written by a job on the domain's own serial
// executor, so a change never waits for the disk (a large value such as the usage order would
// cost the GUI thread a rewrite and a sync per change). Changes made while a write is queued or
// runs are written together by the next one.
//
// Texts, numbers, booleans and text arrays are stored as plain JSON; dates as
// {"$date": seconds since 2001-01-01 UTC} and bytes as {"$data": base64}.
// Getters return no value for a missing key or a value of another kind, with the usual
// user-defaults conversions: numbers and booleans read as each other, and a text holding a
// number reads as that number.
class Preferences {
public:
  // The standard domain "com.brinmoor.olvu" in AppPaths::preferences(), shared app-wide.
  static Preferences& standard();
  // A fresh domain with a unique name, for tests; its file is removed when it is destroyed.
  static std::unique_ptr<Preferences> makePrivate();

  // `folder` empty: AppPaths::preferences().
  explicit Preferences(const QString& domain, const QString& folder = {});
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  QString domain() const { return domain_; }
  QString filePath() const { return filePath_; }
  // A file of the domain's own beside its JSON file ("<domain>.<name>"), for a value too
  // large or changed too often to rewrite the domain file for. Its owner reads and writes it;
  // it goes with the domain (a private domain's destruction, resetDomain()).
  QString companionFilePath(const QString& name);

  bool contains(const QString& key) const;
  QStringList keys() const;
  QJsonValue value(const QString& key) const; // Undefined when missing

  std::optional<QString> string(const QString& key) const;
  std::optional<qint64> integer(const QString& key) const;
  std::optional<double> realNumber(const QString& key) const;
  std::optional<bool> boolean(const QString& key) const;
  std::optional<QDateTime> date(const QString& key) const;
  std::optional<QByteArray> data(const QString& key) const;
  std::optional<QStringList> stringList(const QString& key) const;

  // Each setter changes the value at once and has the domain file rewritten in the
  // background; a failed write is logged and retried with the next change. True always
  // (kept for callers that treat a setter as a write).
  bool set(const QString& key, const QString& value);
  bool set(const QString& key, const char* value) { return set(key, QString::fromUtf8(value)); }
  bool set(const QString& key, qint64 value);
  bool set(const QString& key, int value) { return set(key, static_cast<qint64>(value)); }
  bool set(const QString& key, double value);
  bool set(const QString& key, bool value);
  bool set(const QString& key, const QDateTime& value);
  bool set(const QString& key, const QByteArray& value);
  bool set(const QString& key, const QStringList& value);
  bool setValue(const QString& key, const QJsonValue& value); // raw JSON (dictionaries...)
  bool remove(const QString& key);

  // Forgets every key and removes the domain file.
  void resetDomain();
  // The same, for good: the file stays gone for the life of this object, whatever is set
  // afterwards (the application reset, just before the process ends).
  void erasePersistentDomain();

  // Re-reads the file (another process may have rewritten it), after writing what is pending.
  void reload();
  // Waits until every change made so far is in the file.
  void flush();
  // Flushes and ends the writer's thread for good: later changes are written by `flush` or
  // the destructor, on the caller's thread. The standard domain's, as the application ends.
  void endWriter();

private:
  bool store(const QString& key, const QJsonValue& value);
  void scheduleWriteLocked();
  // Writes what changed since the last write, after any write under way; `lock` holds mutex_.
  void writePendingLocked(QMutexLocker<QMutex>& lock);
  void loadLocked();

  const QString domain_;
  const QString filePath_;
  bool removeOnDestruction_ = false;
  QStringList companionPaths_; // guarded by mutex_
  mutable QMutex mutex_;
  QJsonObject values_;
  // Runs the writes: made with the first change, ended (after its last write) by the
  // destructor.
  std::unique_ptr<SerialExecutor> writer_;
  QWaitCondition written_;
  bool dirty_ = false;       // a change not yet taken by a write
  bool writeQueued_ = false; // a write job is posted and has not started
  bool writing_ = false;
  bool erased_ = false;
  bool writerEnded_ = false;
};

} // namespace olvu
