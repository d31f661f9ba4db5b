/*
 * Turns launch at login on and off by writing, reading and removing one desktop file. The
 * constructor settles the config folder and the executable once; the folder and file paths are
 * derived from that, so asking, registering and removing look at the same file. Nothing is cached:
 * the state is read from disk on each call, so an edit made elsewhere shows at the next question.
 * Failed writes and removals come back as errors that name the path.
 */
#include "platform/linux/xdg_autostart_login_item.h"

#include "foundation/app_localization.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace olvu {

namespace {
constexpr char kEntryFileName[] = "com.brinmoor.olvu.desktop";

QString defaultConfigHome() {
  const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
  // The XDG base-directory rules say a relative XDG_CONFIG_HOME is to be ignored.
  if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) return fromEnvironment;
  return QDir::homePath() + QStringLiteral("/.config");
}

// Exec= quoting: arguments with reserved characters go in double quotes, with `"`, `` ` ``,
// `$` and `\` escaped.
QString quotedExecArgument(const QString& argument) {
  // A percent sign is not in this set, because quotes do not protect it; entryText doubles it
  // after the quoting.
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  // An empty argument has to be written as a pair of quotes, or it would vanish from the command
  // line.
  bool needsQuotes = argument.isEmpty();
  for (QChar c : argument)
    needsQuotes = needsQuotes || reserved.contains(c);
  if (!needsQuotes) return argument;
  QString quoted;
  for (QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  return u'"' + quoted + u'"';
}

// The description is read inside a sentence of the interface language ("启用失败：%@"): it is
// ours, in that language, naming the path (Qt's own error texts are English).
Error fileError(const char* key, const QString& path) {
  return Error::file(kFileWriteUnknown,
                     AppLocalization::currentFormattedString(QString::fromUtf8(key), {path}));
}
} // namespace

// The executable's path comes from the application object when none is given, so that object must
// exist by then.
XdgAutostartLoginItem::XdgAutostartLoginItem(QString configHome, QString executable)
    : configHome_(configHome.isEmpty() ? defaultConfigHome() : std::move(configHome)),
      executable_(executable.isEmpty() ? QCoreApplication::applicationFilePath()
                                       : std::move(executable)) {}

QString XdgAutostartLoginItem::autostartFolder() const {
  return configHome_ + QStringLiteral("/autostart");
}

QString XdgAutostartLoginItem::entryPath() const {
  return autostartFolder() + u'/' + QLatin1String(kEntryFileName);
}

QByteArray XdgAutostartLoginItem::entryText(const QString& executable) {
  // A percent sign in Exec= starts a field code, so /opt/50%off is written as /opt/50%%off.
  QString text = QStringLiteral("[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Olvu\n"
                                "Exec=%1\n"
                                "Icon=com.brinmoor.olvu\n"
                                "Terminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n")
                     .arg(quotedExecArgument(executable).replace(u'%', QStringLiteral("%%")));
  return text.toUtf8();
}

LoginItemState XdgAutostartLoginItem::state() const {
  QFile file(entryPath());
  // A file that is missing and one that cannot be read give the same answer.
  if (!file.open(QIODevice::ReadOnly)) return LoginItemState::NotRegistered;
  // An entry the user switched off in the desktop's startup settings is no login item.
  const QByteArray text = file.readAll();
  for (const QByteArray& line : text.split('\n')) {
    // Trimming also drops the carriage return that a file with CRLF line ends leaves on each line.
    const QByteArray trimmed = line.trimmed();
    if (trimmed == "Hidden=true" || trimmed == "X-GNOME-Autostart-enabled=false")
      return LoginItemState::NotRegistered;
  }
  return LoginItemState::Enabled;
}

// An existing entry is replaced as a whole, so registering again takes up a new executable path
// and turns on an entry that was switched off.
std::expected<void, Error> XdgAutostartLoginItem::registerItem() {
  if (!QDir().mkpath(autostartFolder()))
    return std::unexpected(fileError("无法创建文件夹 %@。", autostartFolder()));
  // QSaveFile writes to a temporary file and renames it on commit, so a failure halfway leaves the
  // former entry intact.
  QSaveFile file(entryPath());
  if (!file.open(QIODevice::WriteOnly))
    return std::unexpected(fileError("无法写入文件 %@。", entryPath()));
  // The result needs no check here: after a failed write, commit() returns false.
  file.write(entryText(executable_));
  if (!file.commit()) return std::unexpected(fileError("无法写入文件 %@。", entryPath()));
  return {};
}

std::expected<void, Error> XdgAutostartLoginItem::unregisterItem() {
  QFile file(entryPath());
  // An entry that is already gone counts as success, so this can be called twice.
  if (!file.exists() || file.remove()) return {};
  return std::unexpected(fileError("无法删除文件 %@。", entryPath()));
}

void XdgAutostartLoginItem::openLoginItemsSettings() {
  QDir().mkpath(autostartFolder());
  QDesktopServices::openUrl(QUrl::fromLocalFile(autostartFolder()));
}

} // namespace olvu
