#pragma once

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_pasteboard_shared.h"
#include "platform/linux/x11_selection_reader.h"

#include <QHash>
#include <QObject>

#include <xcb/xcb.h>

#include <memory>

class QSocketNotifier;

namespace olvu {

// The X side of the pasteboard, on its own thread with its own connection: it counts
// XFixes owner changes of CLIPBOARD, reads the new contents (targets, text, rich text, file
// lists; never image data), and owns CLIPBOARD to serve Olvu's own writes (with INCR for large
// data).
class X11ClipboardWorker final : public QObject {
  Q_OBJECT
public:
  explicit X11ClipboardWorker(std::shared_ptr<X11PasteboardShared> shared);
  ~X11ClipboardWorker() override;

  // Target name -> bytes, in the order the targets are offered.
  using Offer = QList<std::pair<QByteArray, QByteArray>>;

public Q_SLOTS:
  void start();

public:
  // Takes ownership of CLIPBOARD with `offer`; the change count was raised by the caller.
  void own(const Offer& offer);

private:
  struct IncrTransfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    QByteArray data;
    qsizetype sent = 0;
  };

  void processEvents();
  void handleEvent(xcb_generic_event_t* event);
  void serve(const xcb_selection_request_event_t* request);
  void continueTransfer(const xcb_property_notify_event_t* notify);
  void readPendingChanges();
  PasteboardContents readContents(int count);
  std::optional<QByteArray> readTarget(const QString& target, int count);
  xcb_atom_t atom(const QByteArray& name);
  QString atomName(xcb_atom_t atom);

  std::shared_ptr<X11PasteboardShared> shared_;
  std::unique_ptr<X11Connection> x11_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  uint8_t xfixesFirstEvent_ = 0;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  xcb_atom_t targets_ = XCB_ATOM_NONE;
  xcb_atom_t incr_ = XCB_ATOM_NONE;
  xcb_atom_t property_ = XCB_ATOM_NONE;
  std::unique_ptr<X11SelectionReader> reader_;
  QSocketNotifier* notifier_ = nullptr;
  bool changePending_ = false;
  bool reading_ = false;
  Offer offer_;
  QHash<QByteArray, xcb_atom_t> atoms_;
  QHash<xcb_atom_t, QString> names_;
  QList<IncrTransfer> transfers_;
};

} // namespace olvu
