#pragma once

#include "platform/selected_text_source.h"

#include <atomic>
#include <chrono>
#include <memory>

class QThread;

namespace olvu {

class X11PrimarySelectionWorker;

// The PRIMARY selection as the selected text of other applications: XFixes reports each new
// owner; a read asks the owner for its targets, the password manager's hint and the text,
// on an X thread and connection of its own, so an owner that never answers holds up neither
// the GUI thread nor the clipboard. One read at a time: a newer request cuts the current one
// short and only the newest answer is delivered. "Trusted" when the server has XFixes (owner
// changes) and XInput2 (raw pointer buttons). The text is never logged.
class X11SelectedTextSource final : public SelectedTextSource {
  Q_OBJECT
public:
  // An owner silent for `timeout` gives no reading.
  explicit X11SelectedTextSource(std::chrono::milliseconds timeout = std::chrono::milliseconds(300),
                                 QObject* parent = nullptr);
  ~X11SelectedTextSource() override;

  bool isTrusted() const override { return trusted_; }
  void setWatching(bool watching) override { watching_ = watching; }
  void requestReading() override;
  bool isReading() const { return inFlight_; }

private:
  friend class X11PrimarySelectionWorker;
  void ownerChangedOnThread();
  void startRead(quint64 generation);
  void finishRead(quint64 generation, const std::optional<SelectedTextReading>& reading);

  bool trusted_ = false;
  bool watching_ = false;
  bool inFlight_ = false;
  std::shared_ptr<std::atomic<quint64>> latest_;
  QThread* thread_ = nullptr;
  X11PrimarySelectionWorker* worker_ = nullptr;
};

} // namespace olvu
