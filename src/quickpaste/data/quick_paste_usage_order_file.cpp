/*
 * Replays a log of one-line edits into an ordered id list, and writes that log either by appending
 * to it or by replacing it whole. Reading feeds the lines to a linked list indexed by id, so no
 * edit has to search. The count of mark and removal lines restarts when an existing file is read
 * or a snapshot is written, and rises with appends, which lets the caller decide when a new
 * snapshot is due.
 */
#include "quickpaste/data/quick_paste_usage_order_file.h"

#include "foundation/uuid_text.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <list>

namespace olvu {
namespace {

constexpr QByteArrayView kHeader = "olvu-usage-order 1\n";
// A damaged file larger than the longest one written (a snapshot over the bound kept from
// an earlier version, plus the marks between two snapshots) is not read whole.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

QByteArray line(char kind, const QUuid& id) {
  return kind + uuidText(id).toLatin1() + '\n';
}

// The order while the lines replay: every edit costs the same however long the order is
// (a QList would search all 10,000 ids for each mark).
class Replay {
public:
  void appendSnapshot(const QUuid& id) { place(ids_.end(), id); }
  void remove(const QUuid& id) {
    const auto found = where_.find(id);
    if (found == where_.end()) return;
    // Erasing a list node leaves iterators to the other nodes valid, which is what allows the
    // index to store them.
    for (const auto position : *found)
      ids_.erase(position);
    where_.erase(found);
  }
  void mark(const QUuid& id) {
    remove(id);
    place(ids_.begin(), id);
    while (static_cast<qsizetype>(ids_.size()) > QuickPasteUsageOrder::kLimit) {
      const auto last = std::prev(ids_.end());
      auto& positions = where_[*last];
      // The last node may share its id with a repeat nearer the front, so only this one position
      // leaves the index; the key goes once it has none.
      positions.erase(std::find(positions.begin(), positions.end(), last));
      if (positions.empty()) where_.remove(*last);
      ids_.erase(last);
    }
  }
  QList<QUuid> order() const { return QList<QUuid>(ids_.begin(), ids_.end()); }

private:
  void place(std::list<QUuid>::iterator before, const QUuid& id) {
    where_[id].push_back(ids_.insert(before, id));
  }
  std::list<QUuid> ids_;
  QHash<QUuid, std::vector<std::list<QUuid>::iterator>> where_;
};

} // namespace

std::optional<QList<QUuid>> QuickPasteUsageOrderFile::read() {
  QFile file(path_);
  if (!file.exists()) return std::nullopt;
  appendedLines_ = 0;
  // A file that exists but cannot be used gives an empty order rather than none, so the caller
  // does not take it for a missing file.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return QList<QUuid>{};
  const QByteArray bytes = file.readAll();
  if (!bytes.startsWith(kHeader)) return QList<QUuid>{};
  Replay replay;
  for (QByteArrayView rest = QByteArrayView(bytes).sliced(kHeader.size()); !rest.isEmpty();) {
    const qsizetype end = rest.indexOf('\n');
    if (end < 0) break; // a cut last line
    const QByteArrayView text = rest.first(end);
    rest = rest.sliced(end + 1);
    if (text.isEmpty()) continue;
    const std::optional<QUuid> id = uuidFromText(QString::fromLatin1(text.sliced(1)));
    if (!id) continue;
    switch (text.front()) {
    case '=':
      replay.appendSnapshot(*id);
      break;
    case '+':
      replay.mark(*id);
      // Removals count like marks, as in append(): two removals and a mark add three.
      ++appendedLines_;
      break;
    case '-':
      replay.remove(*id);
      ++appendedLines_;
      break;
    default:
      break;
    }
  }
  return replay.order();
}

bool QuickPasteUsageOrderFile::append(const QList<QUuid>& removed, const QUuid& marked) {
  const QByteArray native = QFile::encodeName(path_);
  // Without O_CREAT a missing file fails here, so a file is never started without its header.
  const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  QByteArray lines;
  for (const QUuid& id : removed)
    lines += line('-', id);
  lines += line('+', marked);
  const ssize_t written = ::write(fd, lines.constData(), static_cast<size_t>(lines.size()));
  ::close(fd);
  // A short write leaves the count alone and reports failure; the snapshot the caller then writes
  // replaces the partial lines.
  if (written != lines.size()) return false;
  appendedLines_ += removed.size() + 1;
  return true;
}

bool QuickPasteUsageOrderFile::rewrite(const QList<QUuid>& order) {
  QDir().mkpath(QFileInfo(path_).path());
  QByteArray bytes(kHeader.data(), kHeader.size());
  // 38 bytes a line: the kind, 36 characters of UUID text and the newline.
  bytes.reserve(kHeader.size() + order.size() * 38);
  for (const QUuid& id : order)
    bytes += line('=', id);
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Until commit() succeeds the previous file stays in place, and the count still describes it.
  if (file.write(bytes) != bytes.size() || !file.commit()) return false;
  appendedLines_ = 0;
  return true;
}

} // namespace olvu
