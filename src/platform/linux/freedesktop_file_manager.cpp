#include "platform/linux/freedesktop_file_manager.h"

#include "platform/system_log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace olvu {
namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
// A file manager started by the bus for this call may take a while to come up.
constexpr int kCallTimeoutMs = 30000;

} // namespace

FreedesktopFileManager::FreedesktopFileManager(FolderOpener openFolder)
    : openFolder_(std::move(openFolder)) {
  if (!openFolder_) {
    openFolder_ = [](const QString& folder) {
      return QProcess::startDetached(QStringLiteral("xdg-open"), {folder});
    };
  }
}

bool FreedesktopFileManager::reveal(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !QCoreApplication::instance()) return openFolder_(folder);
  // Sent to the name whether or not it has an owner yet: the bus starts an activatable file
  // manager itself, and answers at once with an error when there is none.
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                     kService, QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs),
                                              QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [watcher, folder, open = openFolder_] {
                     watcher->deleteLater();
                     if (!watcher->isError()) return;
                     SystemLog::info(QStringLiteral("files"),
                                     QStringLiteral("ShowItems failed, opening the folder: ") +
                                         watcher->error().message());
                     open(folder);
                   });
  return true;
}

} // namespace olvu
