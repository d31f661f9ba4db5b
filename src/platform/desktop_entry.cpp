/*
 * Turns the bytes of a desktop file into a DesktopEntry. Parsing first gathers the main group's
 * keys into a hash, with backslash escapes resolved, and only then picks out the fields, so the
 * order of keys in the file does not matter. The program name is derived from Exec by a lenient
 * splitter that never fails, since it serves only to identify the application; building a command
 * to run is left to the strict one in platform/desktop_exec.
 */
#include "platform/desktop_entry.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace olvu {
namespace {

// Resolves one level of backslash escapes. An unlisted escape yields the character itself, so two
// backslashes become one, and a lone backslash at the end is kept. Exec still carries its own
// quoting level afterwards.
QString unescapeValue(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw.at(i);
    if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
      out.append(c);
      continue;
    }
    const QChar next = raw.at(++i);
    switch (next.unicode()) {
    case 's':
      out.append(QLatin1Char(' '));
      break;
    case 'n':
      out.append(QLatin1Char('\n'));
      break;
    case 't':
      out.append(QLatin1Char('\t'));
      break;
    case 'r':
      out.append(QLatin1Char('\r'));
      break;
    default:
      out.append(next);
      break;
    }
  }
  return out;
}

// Splits an Exec value into arguments, honouring double quotes.
QStringList splitExec(const QString& exec) {
  QStringList args;
  QString current;
  bool quoted = false;
  // Records that a quote was seen, so that "" still counts as an argument although current is
  // empty.
  bool any = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec.at(i);
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      any = true;
    } else if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
      current.append(exec.at(++i));
    } else if (!quoted && c.isSpace()) {
      if (any || !current.isEmpty()) args.append(current);
      current.clear();
      any = false;
    } else {
      current.append(c);
    }
  }
  if (any || !current.isEmpty()) args.append(current);
  return args;
}

// The program an Exec line starts, skipping an `env VAR=value ...` prefix.
QString programOf(const QString& exec) {
  const QStringList args = splitExec(exec);
  qsizetype i = 0;
  // Comparing file names also catches /usr/bin/env. For `env A=1 /opt/foo %U` the loop steps over
  // A=1 and the result is "foo".
  if (i < args.size() && QFileInfo(args.at(i)).fileName() == QLatin1String("env")) {
    ++i;
    while (i < args.size() && args.at(i).contains(QLatin1Char('=')))
      ++i;
  }
  return i < args.size() ? QFileInfo(args.at(i)).fileName() : QString();
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& bytes, const QString& id,
                                              const QString& path, const QStringList& localeNames) {
  QHash<QString, QString> values;
  bool inMainGroup = false;
  for (const QByteArray& rawLine : bytes.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      // Any other group header switches collection off, so the Name or Exec of a later action
      // group cannot stand in for the application's own.
      inMainGroup = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inMainGroup) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    // The first occurrence of a key wins, as in other desktop-file readers.
    if (!values.contains(key)) values.insert(key, unescapeValue(line.mid(eq + 1).trimmed()));
  }

  DesktopEntry entry;
  entry.id = id;
  entry.path = path;
  entry.hidden = values.value(QStringLiteral("Hidden")) == QLatin1String("true");
  // This comes before the Type check because a masking file may hold nothing but Hidden=true;
  // refusing it would let the lower-priority file show again. Such an entry carries only id, path
  // and hidden.
  if (entry.hidden) return entry;
  if (values.value(QStringLiteral("Type")) != QLatin1String("Application")) return std::nullopt;

  entry.name = values.value(QStringLiteral("Name"));
  // With "zh_CN" and "zh", Name[zh_CN] is tried before Name[zh]. An empty translation is passed
  // over, and the plain Name remains if none fits.
  for (const QString& locale : localeNames) {
    const QString localised = values.value(QStringLiteral("Name[%1]").arg(locale));
    if (!localised.isEmpty()) {
      entry.name = localised;
      break;
    }
  }
  // A nameless entry still names something: it shows by its id.
  if (entry.name.isEmpty()) entry.name = id;
  entry.iconName = values.value(QStringLiteral("Icon"));
  entry.startupWmClass = values.value(QStringLiteral("StartupWMClass"));
  entry.exec = values.value(QStringLiteral("Exec"));
  entry.tryExec = values.value(QStringLiteral("TryExec"));
  entry.workingDirectory = values.value(QStringLiteral("Path"));
  entry.terminal = values.value(QStringLiteral("Terminal")) == QLatin1String("true");
  entry.noDisplay = values.value(QStringLiteral("NoDisplay")) == QLatin1String("true");
  entry.onlyShowIn =
      values.value(QStringLiteral("OnlyShowIn")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  entry.notShowIn =
      values.value(QStringLiteral("NotShowIn")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  entry.executable = programOf(entry.exec);
  entry.mimeTypes = values.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
  if (entry.executable.isEmpty()) {
    entry.executable = QFileInfo(values.value(QStringLiteral("TryExec"))).fileName();
  }
  return entry;
}

QStringList desktopEntryLocaleNames() {
  const QString name = QLocale().name(); // "zh_CN"
  QStringList names{name};
  // A name without an underscore, such as "C", stays the only candidate.
  const qsizetype underscore = name.indexOf(QLatin1Char('_'));
  if (underscore > 0) names.append(name.left(underscore));
  return names;
}

} // namespace olvu
