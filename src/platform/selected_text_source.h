#pragma once

#include "platform/workspace.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

namespace olvu {

// The text another application has selected, as read once.
struct SelectedTextReading {
  QString text;
  // The frame of the selection in Olvu's screen space, when the backend can tell.
  std::optional<QRectF> frame;
  // The application that holds the selection, when it can be named.
  std::optional<RunningApplication> owner;
  // The owner marked the selection secret (a password manager's): its text is not read.
  bool markedSecret = false;
  // When the owner took the selection, in the window system's time (0: unknown). An owner
  // that makes a new selection takes it again; one that merely clears its highlight does not.
  quint32 takenAt = 0;

  bool operator==(const SelectedTextReading&) const = default;
};

// Where the selected text of other applications comes from (the PRIMARY selection on X11).
// Reads never block the GUI thread: a request is answered later by `readingArrived`. GUI
// thread.
class SelectedTextSource : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // Whether selections and pointer buttons of other applications can be watched at all.
  virtual bool isTrusted() const = 0;
  // Owner changes are reported only while watching.
  virtual void setWatching(bool watching) = 0;
  // Asks for the current selection. Only the answer to the latest request arrives: a request
  // made while a read is under way ends that read's answer unheard.
  virtual void requestReading() = 0;

Q_SIGNALS:
  // Another client took the selection (or it went away).
  void ownerChanged();
  // The answer to the latest request: none when nothing is selected or the owner did not
  // answer in time.
  void readingArrived(const std::optional<olvu::SelectedTextReading>& reading);
};

} // namespace olvu
