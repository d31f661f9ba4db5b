#pragma once

#include "platform/linux/x11_pasteboard_shared.h"

#include <memory>

class QThread;

namespace olvu {

class X11ClipboardWorker;

// The CLIPBOARD selection as Olvu's pasteboard. An X thread (X11ClipboardWorker) counts
// changes, reads each new content and serves Olvu's own writes; image data is read on demand
// by readData over a short-lived connection of the calling (worker) thread. Nothing here
// waits for the X server on the GUI thread.
class X11Pasteboard final : public Pasteboard {
  Q_OBJECT
public:
  explicit X11Pasteboard(QObject* parent = nullptr);
  ~X11Pasteboard() override;

  int changeCount() const override;
  PasteboardState state() const override;
  std::optional<QByteArray> readData(const QString& type, int expectedChangeCount) override;
  int write(const PasteboardWriteItem& item) override;

private:
  std::shared_ptr<X11PasteboardShared> shared_;
  QThread* thread_ = nullptr;
  X11ClipboardWorker* worker_ = nullptr;
};

} // namespace olvu
