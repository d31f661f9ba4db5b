/*
 * Keeps a domain of settings as a JSON object in memory and mirrors it to a file. Getters and
 * setters work on values_ under mutex_; a change marks the domain dirty and queues one job on a
 * serial writer, which copies the values and writes them with the mutex released. The flags
 * dirty_, writeQueued_ and writing_, with the condition written_, let flush wait for the file and
 * keep two writes from overlapping. Typed getters return nothing when a value does not fit. Dates
 * and binary data are stored as objects with a single tag key, because JSON has no type for them.
 */
#include "foundation/preferences.h"

#include "foundation/app_paths.h"
#include "foundation/json_date.h"
#include "foundation/serial_executor.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUuid>
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace olvu {
namespace {

// Files above 64 MiB (67,108,864 bytes) are not read, and the domain then starts empty.
constexpr qint64 kMaxPreferencesFileBytes = 64 * 1024 * 1024;
const QString kDateTag = QStringLiteral("$date");
const QString kDataTag = QStringLiteral("$data");

QJsonValue tagged(const QString& tag, const QJsonValue& inner) {
  return QJsonObject{{tag, inner}};
}

std::optional<QJsonValue> untag(const QJsonValue& value, const QString& tag) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  // Exactly one key is required, so an ordinary object that has the tag among other keys is not
  // taken for a tagged value.
  if (object.size() != 1 || !object.contains(tag)) return std::nullopt;
  return object.value(tag);
}

std::optional<double> numberFrom(const QJsonValue& value) {
  if (value.isDouble()) return value.toDouble();
  if (value.isBool()) return value.toBool() ? 1.0 : 0.0;
  if (value.isString()) {
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(number)) return number;
  }
  return std::nullopt;
}

} // namespace

Preferences& Preferences::standard() {
  static Preferences shared(QString::fromLatin1(AppPaths::kBundleIdentifier));
  // A change still queued when the process ends is written while Qt is whole: when the
  // application object goes, not from the static's destructor, where the write (and any
  // warning it logs) would run on the writer's thread beside Qt's own statics being torn down.
  // The writer's thread ends there too: left to the static's destruction it would outlive the
  // application, and the objects of its thread would never be deleted.
  static const bool flushedWithTheApplication = [] {
    // The static's initialiser registers this once, however often standard() is called.
    qAddPostRoutine([] { shared.endWriter(); });
    return true;
  }();
  Q_UNUSED(flushedWithTheApplication);
  return shared;
}

// The random UUID gives each call a file name of its own, and the file is deleted with the object.
std::unique_ptr<Preferences> Preferences::makePrivate() {
  const QString domain = QStringLiteral("%1.private-%2")
                             .arg(QLatin1String(AppPaths::kBundleIdentifier),
                                  QUuid::createUuid().toString(QUuid::WithoutBraces));
  auto preferences = std::make_unique<Preferences>(domain);
  preferences->removeOnDestruction_ = true;
  return preferences;
}

Preferences::Preferences(const QString& domain, const QString& folder)
    : domain_(domain), filePath_((folder.isEmpty() ? AppPaths::preferences() : folder) +
                                 QLatin1Char('/') + domain + QLatin1String(".json")) {
  QMutexLocker lock(&mutex_);
  loadLocked();
}

Preferences::~Preferences() {
  // The executor runs the writes posted before it ends, while the application is there.
  writer_.reset();
  {
    // After the application has ended (the standard domain goes with the process) no job
    // runs any more: what is left is written here.
    QMutexLocker lock(&mutex_);
    writePendingLocked(lock);
  }
  // Deleting comes after the last write, which would otherwise create the file again.
  if (removeOnDestruction_) {
    QFile::remove(filePath_);
    for (const QString& path : std::as_const(companionPaths_))
      QFile::remove(path);
  }
}

// Derives a path beside the domain file: for "app.json" and the name "x.db" it gives "app.x.db".
// It creates nothing, but remembers the path so that resetDomain and a private domain's destructor
// can delete the file.
QString Preferences::companionFilePath(const QString& name) {
  QString path = filePath_;
  path.chop(static_cast<qsizetype>(qstrlen(".json")));
  path += QLatin1Char('.') + name;
  QMutexLocker lock(&mutex_);
  if (!companionPaths_.contains(path)) companionPaths_.push_back(path);
  return path;
}

void Preferences::reload() {
  // Pending changes are written first, or reading the older file would discard them.
  flush();
  QMutexLocker lock(&mutex_);
  loadLocked();
}

void Preferences::flush() {
  QMutexLocker lock(&mutex_);
  // Without the application (or the writer) no queued job runs: write here instead of
  // waiting for one.
  if (!QCoreApplication::instance() || writerEnded_) writePendingLocked(lock);
  // dirty_ stands for a change not yet picked up, writing_ for one on its way to disk. The wait
  // releases the mutex so that the writer can proceed; calling this on the writer's own thread
  // would block it forever. A failed write also ends the wait, since failures are just logged.
  while (dirty_ || writing_)
    written_.wait(&mutex_);
}

void Preferences::endWriter() {
  flush();
  std::unique_ptr<SerialExecutor> writer;
  {
    QMutexLocker lock(&mutex_);
    // Set in the same locked section that takes writer_, so scheduleWriteLocked cannot start a new
    // thread afterwards.
    writerEnded_ = true;
    writer = std::move(writer_);
  }
  // Done without the mutex, because a job still in the queue needs it to finish.
  writer.reset(); // runs a write posted meanwhile, then stops the thread
}

// The caller holds mutex_. Values are cleared first, so a missing, oversized or malformed file
// leaves an empty domain and not a mix with older values.
void Preferences::loadLocked() {
  values_ = {};
  QFile file(filePath_);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPreferencesFileBytes) {
    qWarning("preferences: %s", qUtf8Printable(QStringLiteral("cannot read %1").arg(filePath_)));
    return;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    qWarning("preferences: %s",
             qUtf8Printable(
                 QStringLiteral("ignoring unreadable %1: %2").arg(filePath_, error.errorString())));
    return;
  }
  values_ = document.object();
}

namespace {
void writeDomainFile(const QString& path, const QJsonObject& values) {
  // QSaveFile writes to a temporary file and renames it on commit, so an interrupted write leaves
  // the previous file intact.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    qWarning("preferences: %s",
             qUtf8Printable(QStringLiteral("cannot write %1: %2").arg(path, file.errorString())));
    return;
  }
  // Permissions are narrowed before the values are written into the temporary file.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(QJsonDocument(values).toJson(QJsonDocument::Indented));
  // commit() also fails if an earlier write did, so the result of write() needs no check of its
  // own.
  if (!file.commit())
    qWarning("preferences: %s",
             qUtf8Printable(QStringLiteral("cannot write %1: %2").arg(path, file.errorString())));
}
} // namespace

// The caller holds mutex_. Changes are gathered: ten made before the queued job runs lead to one
// write.
void Preferences::scheduleWriteLocked() {
  if (erased_) return;
  dirty_ = true;
  // Without the writer, the next flush or the destructor writes it.
  if (writeQueued_ || writerEnded_) return; // a queued write takes this change too
  writeQueued_ = true;
  if (!writer_) writer_ = std::make_unique<SerialExecutor>(QStringLiteral("preferences"));
  writer_->post([this] {
    QMutexLocker lock(&mutex_);
    // Cleared before writing, so a change made while the mutex is released queues another job.
    writeQueued_ = false;
    writePendingLocked(lock);
  });
}

// Enters and returns with the caller's lock held, but releases it during the file write so that
// readers and setters are not held up by the disk.
void Preferences::writePendingLocked(QMutexLocker<QMutex>& lock) {
  // Waiting for a write on another thread keeps an older snapshot from landing on top of a newer
  // one.
  while (writing_)
    written_.wait(&mutex_);
  if (!dirty_ || erased_) return;
  const QJsonObject snapshot = values_;
  // Cleared together with taking the snapshot, not after the write: a change arriving meanwhile
  // sets it again and is not lost.
  dirty_ = false;
  writing_ = true;
  lock.unlock();
  writeDomainFile(filePath_, snapshot);
  lock.relock();
  writing_ = false;
  written_.wakeAll();
}

bool Preferences::store(const QString& key, const QJsonValue& value) {
  QMutexLocker lock(&mutex_);
  values_.insert(key, value);
  scheduleWriteLocked();
  // True means the change is in memory; the file follows later.
  return true;
}

bool Preferences::contains(const QString& key) const {
  QMutexLocker lock(&mutex_);
  return values_.contains(key);
}

QStringList Preferences::keys() const {
  QMutexLocker lock(&mutex_);
  return values_.keys();
}

QJsonValue Preferences::value(const QString& key) const {
  QMutexLocker lock(&mutex_);
  return values_.value(key);
}

std::optional<QString> Preferences::string(const QString& key) const {
  const QJsonValue v = value(key);
  if (v.isString()) return v.toString();
  return std::nullopt;
}

std::optional<qint64> Preferences::integer(const QString& key) const {
  const QJsonValue v = value(key);
  if (v.isDouble()) {
    // Integers beyond 2^53 keep their exact value.
    constexpr qint64 kSentinel = std::numeric_limits<qint64>::min();
    // toInteger returns the sentinel for a number that is not a whole qint64, such as 3.7, which
    // then takes the double path below. A stored minimum qint64 equals the sentinel too, and comes
    // back unchanged through the lower limit there.
    const qint64 exact = v.toInteger(kSentinel);
    if (exact != kSentinel) return exact;
  }
  const std::optional<double> number = numberFrom(v);
  if (!number) return std::nullopt;
  // Out-of-range values saturate instead of overflowing.
  if (*number >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (*number <= -9.2e18) return std::numeric_limits<qint64>::min();
  // Both limits lie just inside 2^63, about 9.223e18, so this cast cannot overflow. It cuts
  // towards zero: 3.7 gives 3 and -3.7 gives -3.
  return static_cast<qint64>(*number);
}

std::optional<double> Preferences::realNumber(const QString& key) const {
  return numberFrom(value(key));
}

std::optional<bool> Preferences::boolean(const QString& key) const {
  const QJsonValue v = value(key);
  if (v.isBool()) return v.toBool();
  if (v.isDouble()) return v.toDouble() != 0.0;
  // Words are tried before numbers: " Yes " gives true, "0.0" false, "2" true, and "maybe"
  // nothing.
  if (v.isString()) {
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("yes") || text == QLatin1String("true")) return true;
    if (text == QLatin1String("no") || text == QLatin1String("false")) return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok) return number != 0.0;
  }
  return std::nullopt;
}

std::optional<QDateTime> Preferences::date(const QString& key) const {
  const std::optional<QJsonValue> inner = untag(value(key), kDateTag);
  if (!inner) return std::nullopt;
  return JsonDate::fromJson(*inner);
}

std::optional<QByteArray> Preferences::data(const QString& key) const {
  const std::optional<QJsonValue> inner = untag(value(key), kDataTag);
  if (!inner || !inner->isString()) return std::nullopt;
  // With the abort option, malformed Base64 gives nothing instead of partly decoded bytes.
  auto decoded = QByteArray::fromBase64Encoding(inner->toString().toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

std::optional<QStringList> Preferences::stringList(const QString& key) const {
  const QJsonValue v = value(key);
  if (!v.isArray()) return std::nullopt;
  QStringList list;
  for (const QJsonValue& element : v.toArray()) {
    // One element that is not a string rejects the whole list, while an empty array gives an empty
    // list.
    if (!element.isString()) return std::nullopt;
    list.append(element.toString());
  }
  return list;
}

bool Preferences::set(const QString& key, const QString& value) {
  return store(key, value);
}
bool Preferences::set(const QString& key, qint64 value) {
  return store(key, value);
}
bool Preferences::set(const QString& key, double value) {
  return store(key, value);
}
bool Preferences::set(const QString& key, bool value) {
  return store(key, value);
}

bool Preferences::set(const QString& key, const QDateTime& value) {
  return store(key, tagged(kDateTag, JsonDate::toJson(value)));
}

bool Preferences::set(const QString& key, const QByteArray& value) {
  return store(key, tagged(kDataTag, QString::fromLatin1(value.toBase64())));
}

bool Preferences::set(const QString& key, const QStringList& value) {
  return store(key, QJsonArray::fromStringList(value));
}

bool Preferences::setValue(const QString& key, const QJsonValue& value) {
  // Undefined means no value, so the key goes away; a JSON null is stored like other values.
  if (value.isUndefined()) return remove(key);
  return store(key, value);
}

bool Preferences::remove(const QString& key) {
  QMutexLocker lock(&mutex_);
  // An absent key needs no change, so no file write is queued.
  if (!values_.contains(key)) return true;
  values_.remove(key);
  scheduleWriteLocked();
  return true;
}

void Preferences::resetDomain() {
  // Settles the writes pending at this point, which could otherwise bring the old file back after
  // its removal.
  flush();
  QMutexLocker lock(&mutex_);
  values_ = {};
  QFile::remove(filePath_);
  for (const QString& path : std::as_const(companionPaths_))
    QFile::remove(path);
}

void Preferences::erasePersistentDomain() {
  QMutexLocker lock(&mutex_);
  // Once this is set, scheduleWriteLocked and writePendingLocked do nothing, so later changes live
  // in memory alone. After resetDomain, by contrast, new changes are saved again.
  erased_ = true;
  dirty_ = false;
  values_ = {};
  // A write already under way finishes first, so it cannot bring the file back.
  while (writing_)
    written_.wait(&mutex_);
  QFile::remove(filePath_);
}

} // namespace olvu
