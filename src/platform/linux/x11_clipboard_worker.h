#pragma once

#include "platform/linux/x11_atom_cache.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_pasteboard_shared.h"
#include "platform/linux/x11_selection_owner_identity.h"
#include "platform/linux/x11_selection_reader.h"
#include "platform/linux/x11_selection_server.h"

#include <QObject>

#include <xcb/xcb.h>

#include <memory>

class QSocketNotifier;

namespace olvu {

// The X side of the pasteboard, on its own thread with its own connection: it counts
// XFixes owner changes of CLIPBOARD, reads each new content as the change comes (owner,
// targets, text, rich text, file lists; never image data), and owns CLIPBOARD to serve
// Olvu's own writes.
class X11ClipboardWorker final : public QObject {
  Q_OBJECT
public:
  X11ClipboardWorker(std::shared_ptr<X11PasteboardShared> shared, qint64 ownProcessId);
  ~X11ClipboardWorker() override;

  using Offer = X11SelectionServer::Offer;

public Q_SLOTS:
  void start();

public:
  // Takes ownership of CLIPBOARD with `offer`; the change count was raised by the caller.
  void own(const Offer& offer, const X11SelectionServer::PendingOffer& pending = {});

Q_SIGNALS:
  // The contents of a change another client made, once read (see Pasteboard::changed).
  void published(const olvu::PasteboardState& state);

private:
  // The change a read is for: the new owner's window and the server time of the change.
  struct Change {
    xcb_window_t owner = XCB_WINDOW_NONE;
    xcb_timestamp_t time = XCB_CURRENT_TIME;
  };

  void processEvents();
  void handleEvent(xcb_generic_event_t* event);
  void readPendingChanges();
  // Nothing when a newer change came before the read was done.
  std::optional<PasteboardContents> readContents(int count, const Change& change);
  bool readOfferedTypes(int count, const Change& change, PasteboardContents& contents);
  void readOfferedPayloads(int count, const Change& change, PasteboardContents& contents);
  std::optional<X11SelectionData> readTarget(const QString& target, int count,
                                             const Change& change);
  xcb_timestamp_t serverTime();

  std::shared_ptr<X11PasteboardShared> shared_;
  qint64 ownProcessId_;
  std::unique_ptr<X11Connection> x11_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  uint8_t xfixesFirstEvent_ = 0;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  xcb_atom_t timeProperty_ = XCB_ATOM_NONE;
  std::unique_ptr<X11AtomCache> atoms_;
  std::unique_ptr<X11SelectionReader> reader_;
  std::unique_ptr<X11SelectionServer> server_;
  std::unique_ptr<X11SelectionOwnerIdentity> ownerIdentity_;
  QSocketNotifier* notifier_ = nullptr;
  bool changePending_ = false;
  Change pendingChange_;
  bool reading_ = false;
  // Set when a read of the change being read gave up because a newer one came.
  bool readAbandoned_ = false;
};

} // namespace olvu
