#pragma once

#include "foundation/published.h"
#include "settings/shell/settings_destination.h"
#include "settings/shell/settings_page_registry.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace olvu {

class SettingsPageHeader;
class SettingsSidebar;

// What the root view works with; the app fills it from its model.
struct SettingsRootEnvironment {
  // The one-shot navigation request: read, cleared, followed.
  Published<std::optional<QString>>* pendingDestination = nullptr;
  // Announces a change of the interface language.
  PublishedSignal* languageChanged = nullptr;
  // Looks a source text up in the interface language.
  std::function<QString(const QString&)> localize;
  SettingsPageRegistry pages;
  // Opens the header's link (none: the desktop's browser).
  std::function<void(const QUrl&)> openUrl;
  bool isDebugBuild = false;
};

// The content of the settings window: the sidebar of pages, a hairline, and the page header
// over the selected page. It follows navigation requests when shown and whenever one is made
// while it is open (unknown pages lead to the general page), builds each page anew when it is
// selected, and relabels everything when the interface language changes. The first page is
// built in the turn after the window's first frame, so that frame (sidebar, header) does not
// wait for it; asking for the page builds it at once. GUI thread.
class SettingsRootView final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsRootView(SettingsRootEnvironment environment, QWidget* parent = nullptr);
  ~SettingsRootView() override;

  SettingsDestination selectedDestination() const { return selected_; }
  const QList<SettingsDestination>& sidebarDestinations() const { return listed_; }
  // The sidebar's action: selects a listed page other than the current one.
  void selectDestination(SettingsDestination destination);
  // Takes the pending request (clearing it first) and follows it.
  void consumePendingSettingsNavigationDestination();
  void relabel();
  // The bottom `pixels` of the window are covered by another window (the panel's live
  // preview): the page area ends above them, so every control can be scrolled into view.
  void setCoveredBottom(int pixels);
  int coveredBottom() const;

  SettingsSidebar* sidebar() const { return sidebar_; }
  SettingsPageHeader* header() const { return header_; }
  // The page shown; the first one is built now if it still waits for its turn.
  QWidget* currentPage();

Q_SIGNALS:
  void destinationChanged(SettingsDestination destination);

protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void showPage();
  void showDeferredPage();
  void applySelection(SettingsDestination destination);
  QString text(const char* source) const;

  SettingsRootEnvironment env_;
  QList<SettingsDestination> listed_;
  SettingsDestination selected_ = SettingsDestination::General;
  SettingsSidebar* sidebar_ = nullptr;
  SettingsPageHeader* header_ = nullptr;
  QScrollArea* pageArea_ = nullptr;
  QWidget* coveredSpacer_ = nullptr;
  QPointer<QWidget> page_;
  bool shownOnce_ = false;
  bool pageDeferred_ = false;
  bool pageQueued_ = false;
};

} // namespace olvu
