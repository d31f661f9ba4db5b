#pragma once

#include "foundation/clock.h"
#include "platform/quick_look_panel.h"

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace olvu {

// The app's one contact with the shared preview panel: its data source and delegate for at
// most one file, whether it is on screen, and an orderly close that tells a waiting caller
// once the panel is gone. Nothing in the app's menus or keys opens the panel; callers close
// it through `hidePreview()` whenever another view takes over. GUI thread only.
class SystemQuickLookController final : public QObject,
                                        public QuickLookPanelDataSource,
                                        public QuickLookPanelDelegate {
  Q_OBJECT
public:
  // How long a closing panel may still call itself visible.
  static constexpr std::chrono::milliseconds kCloseTail{150};

  // `panel` may be null (no panel on this platform): nothing is ever visible then.
  SystemQuickLookController(QuickLookPanel* panel, Clock& clock, QObject* parent = nullptr);
  ~SystemQuickLookController() override;

  // Shows `url` for the item in the panel, with this controller as its data source and
  // delegate. A local file URL; anything else shows nothing.
  void showPreview(const QUrl& url, const std::optional<QUuid>& itemID = std::nullopt);
  // Closes the panel if it is on screen and forgets the file. `onDidClose` runs once: after
  // the close tail when the panel was visible, else on the next event-loop turn (never
  // inside this call). Safe at any time.
  void hidePreview();
  // False during the close tail, whatever the panel says; else whether it is on screen.
  bool isVisible() const;

  const std::optional<QUrl>& currentURL() const { return currentURL_; }
  const std::optional<QUuid>& currentItemID() const { return currentItemID_; }
  bool isHiding() const { return isHiding_; }

  // Runs once after the next hide completes.
  std::function<void()> onDidClose;

  // QuickLookPanelDataSource
  int numberOfPreviewItems() const override;
  std::optional<QUrl> previewItemAt(int index) const override;
  // QuickLookPanelDelegate: Space and Escape close through `hidePreview()`.
  bool handleKeyDown(quint32 keyCode) override;

private:
  struct Tail {
    std::unique_ptr<Timer> timer;
    std::function<void()> closure;
    bool done = false;
  };
  void finishTail(Tail& tail);
  void detachFromPanel();

  QuickLookPanel* panel_;
  Clock& clock_;
  std::optional<QUrl> currentURL_;
  std::optional<QUuid> currentItemID_;
  bool isHiding_ = false;
  bool installed_ = false;
  // Close tails still running; a closure still pending when the controller goes runs on
  // the next event-loop turn instead.
  std::vector<std::unique_ptr<Tail>> tails_;
};

} // namespace olvu
