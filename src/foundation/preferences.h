#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace olvu {

// The user-defaults stand-in: one JSON file per domain in the preferences folder, rewritten
// atomically on every change. Keys are used exactly as given ("olvu.…"). Safe to use from
// any thread.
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

  // Each setter writes the domain file before it returns; false when the write failed (the
  // value is kept in memory and written with the next change).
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

  // Re-reads the file (another process may have rewritten it).
  void reload();

private:
  bool store(const QString& key, const QJsonValue& value);
  bool writeLocked();
  void loadLocked();

  const QString domain_;
  const QString filePath_;
  bool removeOnDestruction_ = false;
  mutable QMutex mutex_;
  QJsonObject values_;
};

} // namespace olvu
