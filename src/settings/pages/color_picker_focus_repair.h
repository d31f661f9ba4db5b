#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QTimer;

namespace olvu {

// While the colour dialog is in use the previewed panel is brought to the front once, a
// moment after the first request of a dialog session, so the user sees the colours change
// on it. A request while the dialog is hidden, a repair pending or one done does nothing;
// when the dialog is gone by the time the repair is due, nothing happens until the session
// is reset. GUI thread.
class ColorPickerFocusRepair final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kDelay{80};

  ColorPickerFocusRepair(std::function<bool()> pickerVisible, std::function<void()> raisePreview,
                         QObject* parent = nullptr);

  void request();
  // The dialog closed or the page went: a pending repair is dropped, the next session may
  // repair again.
  void reset();
  // The preview was asked for again: one more repair is allowed in this session.
  void allowAgain() { repaired_ = false; }

  bool isPending() const;
  bool hasRepaired() const { return repaired_; }

private:
  void due();

  std::function<bool()> pickerVisible_;
  std::function<void()> raisePreview_;
  QTimer* timer_ = nullptr;
  bool repaired_ = false;
  // The repair came due without the dialog: it keeps its slot until the reset.
  bool stale_ = false;
};

} // namespace olvu
