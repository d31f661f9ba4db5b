#pragma once

#include "platform/desktop_file_index.h"

#include <QString>

namespace olvu {

// What a top-level window says about the application that owns it. Every text here comes
// from another process and is untrusted.
struct WindowFacts {
  QString gtkApplicationId; // _GTK_APPLICATION_ID
  QString kdeDesktopFile;   // _KDE_NET_WM_DESKTOP_FILE
  QString wmClassInstance;  // WM_CLASS, first string
  QString wmClassClass;     // WM_CLASS, second string
  qint64 processId = 0;     // _NET_WM_PID, 0 when absent
  QString executablePath;   // target of /proc/<pid>/exe, empty when unreadable

  bool operator==(const WindowFacts&) const = default;
};

// An application as the rest of Olvu knows it. `bundleId` is the desktop-file id when one is
// found; it never contains "/", ".." or control characters, so it may name cache files.
struct ApplicationIdentity {
  QString bundleId;
  QString name;
  QString iconName;        // from the desktop file, empty without one
  QString desktopFilePath; // the "application path"; empty without a desktop file

  bool isEmpty() const { return bundleId.isEmpty(); }
  bool operator==(const ApplicationIdentity&) const = default;
};

// True when `identifier` may be used as an application id: not empty, at most 255
// characters, no "/", no "..", no control characters and not ".".
bool isSafeApplicationIdentifier(const QString& identifier);

// Turns window facts into an application identity. Desktop-file ids are looked for in this
// order: _GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE, WM_CLASS against StartupWMClass, then
// WM_CLASS against the desktop-file id, then the process executable against the program a
// desktop file starts or its id. Without a desktop file the id is the first safe one of: the
// GTK id, the KDE id, the WM_CLASS class, the executable's file name. Windows of
// `ownProcessId` are Olvu's own.
struct ApplicationIdentityResolver {
  static ApplicationIdentity resolve(const WindowFacts& facts, const DesktopFileIndex& index,
                                     qint64 ownProcessId = 0);
};

} // namespace olvu
