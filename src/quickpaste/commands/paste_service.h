#pragma once

#include "foundation/clock.h"
#include "model/clipboard_item.h"
#include "platform/key_synthesizer.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"
#include "quickpaste/commands/paste_format.h"
#include "quickpaste/commands/pasteboard_write_plan.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

namespace olvu {

// The one place that turns a stored item into pasteboard content and pastes it into the
// application in front: it writes the pasteboard, reports the write as Olvu's own,
// re-activates the target's window and, once that window is active, posts Ctrl+V. It knows
// nothing of permissions, panels or messages (the gate and the item commands do). GUI thread.
class PasteService final : public QObject {
  Q_OBJECT
public:
  struct Environment {
    Pasteboard* pasteboard = nullptr;
    Workspace* workspace = nullptr;
    KeySynthesizer* keys = nullptr;
    Clock* clock = nullptr;
    QString ownBundleId;
    // Olvu's cache folder; rebuilt files live in its "olvu-file-paste".
    QString cacheRoot;
    // A PNG copy of an image item already on disk, when there is one.
    std::function<std::optional<QString>(const ClipboardItem&)> pngCopyPath;
  };

  static constexpr std::chrono::milliseconds kKeystrokeDelay{120};
  static constexpr std::chrono::milliseconds kFileKeystrokeDelay{200};
  // How long the keystroke waits for the target's window once it has been brought back.
  static constexpr std::chrono::milliseconds kActivationGrace{500};
  static constexpr std::chrono::milliseconds kActivationPoll{20};

  explicit PasteService(Environment environment, QObject* parent = nullptr);
  ~PasteService() override;

  // Writes the item to the pasteboard. On success reports the new change count through
  // `onDidWriteOwnPasteboardContent`. An item with nothing to write leaves the pasteboard
  // as it was.
  std::expected<void, PasteWriteFailure> copy(const ClipboardItem& item, PasteFormat format);
  // `copy`, then activates the target and schedules Ctrl+V. True means scheduled.
  std::expected<void, PasteWriteFailure> paste(const ClipboardItem& item,
                                               const std::optional<RunningApplication>& target,
                                               PasteFormat format);
  // Pastes what the pasteboard holds already.
  void pasteCurrentClipboard(const std::optional<RunningApplication>& target);
  bool mayPostEvents() const { return env_.keys && env_.keys->canPostEvents(); }

  // The file handed out for a file item, or for an image item that refers to one: its own
  // file, else a copy rebuilt from stored file bytes in the paste folder (removed once the
  // pasteboard no longer offers it, when `copy` made it).
  std::optional<QString> resolvedFilePath(const ClipboardItem& item) const;

  std::function<void(int changeCount)> onDidWriteOwnPasteboardContent;

Q_SIGNALS:
  // A keystroke was posted (true) or given up because the target stayed inactive (false).
  void keystrokeFinished(bool posted);

private:
  struct PendingKeystroke;
  void scheduleKeystroke(const std::optional<RunningApplication>& target,
                         std::chrono::milliseconds delay);
  void attemptKeystroke(PendingKeystroke* pending);
  void finishKeystroke(PendingKeystroke* pending, bool post);
  bool isTargetActive(const RunningApplication& target) const;
  void makePng(const ClipboardItem& item, std::shared_ptr<PendingPasteboardData> pending);
  // Removes the file rebuilt for the last write unless it is `keep`.
  void dropRebuiltFile(const QString& keep = {});

  Environment env_;
  std::list<std::unique_ptr<PendingKeystroke>> keystrokes_;
  // A file rebuilt in the paste folder for the content on the pasteboard now, and the change
  // count of that write. It goes once the pasteboard stops offering it: another write of
  // ours, another application's copy, or quitting. Nothing else refers to such a copy.
  QString rebuiltFile_;
  int rebuiltChangeCount_ = 0;
};

} // namespace olvu
