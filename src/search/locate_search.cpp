/*
 * Answers file-name searches by running plocate and filtering what it prints. Each query word
 * becomes one plocate pattern; the output is cut at NUL bytes as it arrives, and each path passes
 * the root, exclusion, name and disk checks before it counts as a hit. The calling thread blocks
 * until the process ends, the limit is reached or the search is cancelled, so this belongs on a
 * worker.
 */
#include "search/locate_search.h"

#include <QFileInfo>
#include <QProcess>
#include <QSet>

namespace olvu {

namespace {

bool isGlobCharacter(QChar c) {
  return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') ||
         c == QLatin1Char(']') || c == QLatin1Char('\\');
}

constexpr int kReadWaitMs = 100;

} // namespace

QString locateWordPattern(const FileNameSearchPattern& pattern) {
  const QString& word = pattern.normalizedValue;
  if (std::none_of(word.begin(), word.end(), isGlobCharacter)) return word;
  QString glob = QStringLiteral("*");
  for (qsizetype i = 0; i < word.size(); ++i) {
    const QChar c = word[i];
    if (c == QLatin1Char('*')) {
      if (i + 1 < word.size() && word[i + 1] == QLatin1Char('*')) {
        glob += QStringLiteral("??*");
        ++i;
      } else {
        glob += QLatin1Char('?');
      }
    } else {
      if (isGlobCharacter(c)) glob += QLatin1Char('\\');
      glob += c;
    }
  }
  return glob + QLatin1Char('*');
}

QStringList locateArguments(const LocateCommand& command, const QStringList& words) {
  QStringList arguments{QStringLiteral("--ignore-case"), QStringLiteral("--basename"),
                        QStringLiteral("--null")};
  if (!command.database.isEmpty()) arguments << QStringLiteral("--database") << command.database;
  arguments << QStringLiteral("--");
  arguments << words;
  return arguments;
}

bool isVisibleInside(const QString& path, const QString& root) {
  QString base = root;
  // The closing slash keeps "/home/ann2" out of root "/home/ann".
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  if (path != root && !path.startsWith(base)) return false;
  // The cut starts at the root's closing slash, so a dot in the first component is seen:
  // "/home/ann/.cache/x" leaves "/.cache/x" and is refused. Dots within the root itself do not
  // count.
  return !path.mid(base.size() - 1).contains(QStringLiteral("/."));
}

QList<FileSearchResultItem> searchLocateDatabase(const LocateCommand& command,
                                                 const CompiledFileNamePatterns& patterns,
                                                 const QStringList& roots,
                                                 const QStringList& excluded, qsizetype limit,
                                                 const SearchCancelled& cancelled) {
  QList<FileSearchResultItem> hits;
  if (patterns.patterns().isEmpty() || roots.isEmpty() || limit <= 0) return hits;
  QStringList words;
  for (const FileNameSearchPattern& pattern : patterns.patterns()) {
    words << locateWordPattern(pattern);
  }
  QProcess process;
  process.setStandardErrorFile(QProcess::nullDevice());
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(command.program, locateArguments(command, words), QIODevice::ReadOnly);
  // Without the program the search ends here with no hits.
  if (!process.waitForStarted()) return hits;

  QSet<QString> seen;
  QByteArray pending;
  // Checks one path and appends it if it passes. Paths are noted as seen before the checks, so a
  // repeated one costs no second look at the disk.
  const auto take = [&](const QByteArray& bytes) {
    const QString path = QString::fromUtf8(bytes);
    if (path.isEmpty() || seen.contains(path)) return;
    seen.insert(path);
    const bool inside = std::any_of(roots.begin(), roots.end(), [&](const QString& root) {
      return isVisibleInside(path, root);
    });
    const auto isBelow = [&](const QString& root) {
      return path == root ||
             path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
    };
    // Exclusion wins over the roots: a path in both is dropped.
    if (std::any_of(excluded.begin(), excluded.end(), isBelow)) return;
    // The name is matched again here, so our own pattern rules have the last word over plocate's.
    if (!inside || !patterns.matchesName(path.section(QLatin1Char('/'), -1))) return;
    // The database may be older than the disk: only what still exists is a hit.
    if (auto hit = fileSearchResultItem(path, true)) hits.append(std::move(*hit));
  };
  bool stopped = false;
  while (!stopped) {
    // The wait is short so that cancelling is noticed within about 100 ms even when plocate prints
    // nothing.
    const bool more = process.waitForReadyRead(kReadWaitMs);
    pending += process.readAllStandardOutput();
    qsizetype start = 0;
    // With "a", NUL, "b", NUL, "c" pending, this takes "a" and "b" and leaves start at 4; "c"
    // stays pending until the rest of its path arrives.
    for (qsizetype end = pending.indexOf('\0'); end >= 0; end = pending.indexOf('\0', start)) {
      take(pending.mid(start, end - start));
      start = end + 1;
      if (hits.size() >= limit || (cancelled && cancelled())) {
        stopped = true;
        break;
      }
    }
    pending.remove(0, start);
    if (!stopped && cancelled && cancelled()) stopped = true;
    if (!more && process.state() == QProcess::NotRunning) {
      // Output can still arrive between the last read and the exit, so it is read once more before
      // leaving the loop.
      pending += process.readAllStandardOutput();
      break;
    }
  }
  // Handles what the last read brought, including a final path without its NUL. The empty piece
  // after a closing NUL is ignored by take.
  if (!stopped && !pending.isEmpty()) {
    for (const QByteArray& bytes : pending.split('\0')) {
      if (hits.size() >= limit) break;
      take(bytes);
    }
  }
  // Reached with a live process after the limit or a cancel; it is ended and waited for before the
  // QProcess is destroyed.
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
  }
  return hits;
}

} // namespace olvu
