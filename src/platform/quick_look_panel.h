#pragma once

#include <QUrl>

#include <optional>

namespace olvu {

// What the preview panel shows: the files it asks for by index.
class QuickLookPanelDataSource {
public:
  virtual ~QuickLookPanelDataSource() = default;
  virtual int numberOfPreviewItems() const = 0;
  virtual std::optional<QUrl> previewItemAt(int index) const = 0;
};

// Hears the keys pressed in the panel first. `keyCode` is the virtual key code
// (platform/virtual_key_codes.h: Space 49, Escape 53). True means handled: the panel then
// does nothing more with the key.
class QuickLookPanelDelegate {
public:
  virtual ~QuickLookPanelDelegate() = default;
  virtual bool handleKeyDown(quint32 keyCode) = 0;
};

// The one shared file-preview panel of the process. The data source and delegate are not
// owned and must outlive their installation (set them back to null before they go). GUI
// thread only.
class QuickLookPanel {
public:
  virtual ~QuickLookPanel() = default;
  virtual void setDataSource(QuickLookPanelDataSource* dataSource) = 0;
  virtual void setDelegate(QuickLookPanelDelegate* delegate) = 0;
  // Asks the data source again and shows its first item.
  virtual void reloadData() = 0;
  // Brings the panel up (on the screen under the pointer) and gives it the keyboard.
  virtual void makeKeyAndOrderFront() = 0;
  virtual void close() = 0;
  virtual bool isVisible() const = 0;
};

} // namespace olvu
