#pragma once

#include "settings/pages/settings_binding.h"
#include "settings/pages/settings_permission_refresh.h"
#include "settings/shell/settings_overlays.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace olvu {

class Clock;
class SettingsLinearInlineMessage;

// The permissions the authorization page shows, each with its own guide.
enum class SettingsPermissionKind { Accessibility = 0, FullDiskAccess = 1, ScreenRecording = 2 };

// A folder file search may look in.
struct SettingsSearchFolder {
  QUuid id;
  QString path;
  // The folder no longer exists where it was added (kept until the user removes it).
  bool unavailable = false;
  bool operator==(const SettingsSearchFolder&) const = default;
};

// What the authorization page works with; the app fills it from its model.
struct SettingsAuthorizationEnvironment {
  // The delayed refreshes' clock (none: the system clock).
  Clock* clock = nullptr;
  PublishedSignal* languageChanged = nullptr;
  // The session's answers, asked afresh at every refresh.
  std::function<bool()> canPostKeys;
  std::function<bool()> canCaptureScreen;
  std::function<bool()> canListenToKeys;
  std::function<void(std::optional<QRect> sourceFrame)> requestPasteAutomationPermission;
  std::function<void(SettingsPermissionKind, std::optional<QRect> sourceFrame)> presentGuide;
  std::function<void()> restartApplication;
  // Seams that bring the pet's typing monitors and the selected-text monitor in line with
  // what the session now allows (`listeningAllowed`: the keyboard may be listened to).
  std::function<void(bool listeningAllowed)> rearmPetTypingMonitors;
  std::function<void()> refreshSelectedTextMonitoring;
  // The global shortcuts the desktop refused (their titles, source texts) and the way to
  // the shortcuts page.
  std::function<QStringList()> refusedShortcutTitles;
  QList<PublishedSignal*> refusedShortcutsChanged;
  std::function<void()> openShortcutsPage;

  // File search: the scope (true: the whole disk) and its folders.
  SettingsBinding<bool> searchesWholeDisk;
  std::function<bool()> canAccessFullDisk;
  std::function<void(std::optional<QRect> sourceFrame)> requestFullDiskAccess;
  std::function<QList<SettingsSearchFolder>()> folders;
  QList<PublishedSignal*> foldersChanged;
  // The folder the user picks (none: cancelled).
  std::function<std::optional<QString>()> chooseFolder;
  // Adds a folder: a note to show when it was not added (empty: added or already listed).
  std::function<QString(const QString& path)> addFolder;
  std::function<void(const QUuid& id)> removeFolder;
};

// The authorization page: posting keys, reading the screen and file search, with their
// statuses re-read on showing, on every return to Olvu and 0.3, 1 and 2 s after it, the
// refresh button with its restart card, and the shortcuts the desktop refused. GUI thread.
class SettingsAuthorizationView final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsAuthorizationView(SettingsAuthorizationEnvironment environment,
                                     QWidget* parent = nullptr);
  ~SettingsAuthorizationView() override;

  void refreshSystemPermissionStatuses();
  void scheduleSystemPermissionStatusRefreshes();
  // Olvu became the active application again.
  void applicationBecameActive();
  void pressRefreshButton();
  void requestPermission(SettingsPermissionKind kind);
  void openSystemSettings(SettingsPermissionKind kind);
  void pressFullDiskAccessButton();
  void addFolder();

  int permissionRefreshToken() const { return permissionRefreshToken_; }
  int fullDiskAccessRefreshToken() const { return fullDiskAccessRefreshToken_; }
  bool screenRecordingPermissionGranted() const { return screenGranted_; }
  bool showsRefreshRestartNotice() const { return restartCard_ != nullptr; }
  const SettingsPermissionRefreshSchedule& refreshSchedule() const { return *schedule_; }
  bool hasFileSearchAuthorization() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void rebuild();
  QWidget* permissionRow(SettingsPermissionKind kind, const char* symbol, const char* title,
                         const char* description);
  struct FileSearchViews;
  QWidget* fileSearchBlock();
  QWidget* fullDiskAccessRow(FileSearchViews& views);
  QWidget* searchFolderList(FileSearchViews& views);
  void redrawFileSearch(const FileSearchViews& views);
  void addSearchFolderRow(QVBoxLayout& rows, const SettingsSearchFolder& entry);
  void redraw();
  void closeRestartCard();

  SettingsAuthorizationEnvironment env_;
  std::unique_ptr<SettingsPermissionRefreshSchedule> schedule_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
  int permissionRefreshToken_ = 0;
  int fullDiskAccessRefreshToken_ = 0;
  bool screenGranted_ = false;
  QHash<int, QRect> buttonFrames_;
  QPointer<SettingsLinearConfirmationOverlay> restartCard_;
  QPointer<SettingsLinearInlineMessage> folderNote_;
  QList<std::function<void()>> redrawers_;
};

} // namespace olvu
