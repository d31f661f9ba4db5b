/*
 * Measures how much of this process's mapped memory is resident, by reading /proc/self/smaps. One
 * parser walks the file and adds up the Rss of the mappings a predicate accepts; the two public
 * functions supply predicates for an address and for files under a folder.
 */
#include "support/resident_memory.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace olvu::test {
namespace {

// Sums the Rss of the mappings `wanted` accepts (by their address range and path).
qint64 residentKilobytes(
    const std::function<bool(quintptr from, quintptr to, const QByteArray& path)>& wanted) {
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly)) return -1;
  bool inside = false;
  // Stays -1 until an accepted mapping's Rss is read, so "nothing matched" differs from 0 kB; the
  // max() below turns -1 into 0 before the first addition.
  qint64 total = -1;
  for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
    const qsizetype dash = line.indexOf('-');
    const qsizetype space = line.indexOf(' ');
    // Tells a mapping's header from its detail lines. In "7f00-8f00 r--p" the dash is at 4 and the
    // space at 9, giving 7f00 and 8f00; "Rss: 12 kB" has no dash.
    if (dash > 0 && space > dash && line.at(0) != ' ') {
      bool ok = false, ok2 = false;
      const quintptr from = line.left(dash).toULongLong(&ok, 16);
      const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
      if (ok && ok2) {
        // Address range, permissions, offset, device, inode, then the path.
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QByteArray path = fields.size() > 5 ? fields.mid(5).join(' ') : QByteArray();
        inside = wanted(from, to, path);
        continue;
      }
    }
    if (inside && line.startsWith("Rss:"))
      total = std::max<qint64>(total, 0) + line.mid(4).trimmed().split(' ').front().toLongLong();
  }
  return total;
}

} // namespace

qint64 residentKilobytesAt(const void* at) {
  const auto address = quintptr(at);
  return residentKilobytes([address](quintptr from, quintptr to, const QByteArray&) {
    // The end address is exclusive, so an address on a boundary belongs to the next mapping.
    return from <= address && address < to;
  });
}

qint64 residentKilobytesOfFilesIn(const QString& folder) {
  // Symlinks are resolved because smaps lists real paths, and the slash keeps /a/lib from matching
  // /a/lib2.
  const QByteArray prefix = QFile::encodeName(QDir(folder).canonicalPath()) + '/';
  return residentKilobytes(
      [&prefix](quintptr, quintptr, const QByteArray& path) { return path.startsWith(prefix); });
}

} // namespace olvu::test
