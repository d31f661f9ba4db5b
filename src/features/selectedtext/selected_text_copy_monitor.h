#pragma once

#include "features/selectedtext/selected_text_copy_policy.h"
#include "foundation/clock.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class GlobalPointerMonitor;
class Screens;

// What the monitor reads besides the selection.
struct SelectedTextCopyMonitorEnvironment {
  SelectedTextSource* source = nullptr;
  GlobalPointerMonitor* pointer = nullptr;
  Screens* screens = nullptr;
  Clock* clock = nullptr;
  std::function<std::optional<RunningApplication>()> frontmostApplication;
  QString ownBundleId;
  std::function<QSet<QString>()> blacklistedBundleIDs;
  // Whether a point in Qt's global space lies on one of Olvu's own windows that takes
  // clicks: presses and releases there are Olvu's own, not a selection elsewhere.
  std::function<bool(const QPointF&)> isOverOwnWindow;
};

// Watches the text other applications select and publishes a copy candidate for it, or its
// withdrawal, to one listener; only changes are told. The selection is read when its owner
// changes and after each primary-button release; a tick every 0.12 s re-evaluates what was
// read (the 0.75 s after a release, the application in front). A reading is judged as of
// when it was asked for: the time its read took does not count against the release. The tick rests
// while nothing selected can be offered and nothing is shown (its outcome could not change) and
// resumes with the next press, release, owner change or reading. While the button is held nothing
// is offered; while a read is under way what is shown stays. GUI thread.
class SelectedTextCopyMonitor final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kPollInterval{120};

  explicit SelectedTextCopyMonitor(SelectedTextCopyMonitorEnvironment environment,
                                   QObject* parent = nullptr);
  ~SelectedTextCopyMonitor() override;

  void start();
  void stop();
  bool isRunning() const { return bool(pollingTimer_); }
  // Whether the tick runs (it rests while no poll could change anything).
  bool isPolling() const { return pollingTimer_ && pollingTimer_->isActive(); }
  void publish(const std::optional<SelectedTextCopyCandidate>& value);
  void pollSelection();
  // Reads the selection afresh and tells `done` whether the one `offered` was made for still
  // stands (SelectedTextCopyPolicy::stillHolds): a copy takes only that, never the text a
  // button remembers of a selection gone since. A newer check, or a stop, answers false.
  void confirmSelection(const SelectedTextCopyCandidate& offered, std::function<void(bool)> done);
  // Reads the selection again while a button shows (its owner may have cleared it without
  // giving it up, which no owner change tells): one gone since withdraws the button.
  void recheckShownSelection();

  std::function<void(const std::optional<SelectedTextCopyCandidate>&)> onCandidateChanged;
  // The candidate the user has just copied: equal ones are not offered again.
  std::optional<SelectedTextCopyCandidate> suppressedCandidate;
  const std::optional<SelectedTextCopyCandidate>& latestCandidate() const {
    return latestCandidate_;
  }

private:
  void handlePress(const QPointF& globalPosition);
  void handleRelease(const QPointF& globalPosition);
  void requestReading();
  void takeReading(const std::optional<SelectedTextReading>& reading);
  // The tick runs again after a rest.
  void wake();
  bool canRest() const;
  QPointF toOlvuSpace(const QPointF& globalPosition) const;
  std::chrono::milliseconds now() const;

  SelectedTextCopyMonitorEnvironment env_;
  std::unique_ptr<Timer> pollingTimer_;
  QList<QMetaObject::Connection> connections_;
  std::optional<SelectedTextCopyCandidate> latestCandidate_;
  std::optional<SelectedTextReading> reading_;
  // The selection of the last candidate offered.
  std::optional<SelectedTextSelectionIdentity> offeredSelection_;
  bool awaitingReading_ = false;
  // When the reading under way (or the last one) was asked for, and how long it took.
  std::chrono::milliseconds readingAskedAt_{0};
  std::chrono::milliseconds readLatency_{0};
  // The copy waiting for the fresh reading that confirms its selection.
  struct Confirmation {
    QString text;
    std::optional<SelectedTextSelectionIdentity> selection;
    std::function<void(bool)> done;
  };
  std::optional<Confirmation> confirmation_;
  void answerConfirmation(bool stands);
  bool isPointerSelecting_ = false;
  // The button went down over one of Olvu's windows: its release is Olvu's too.
  bool pressOnOwnWindow_ = false;
  std::optional<QPointF> latestMouseDownLocation_;
  std::optional<SelectedTextMouseRelease> latestMouseRelease_;
};

} // namespace olvu
