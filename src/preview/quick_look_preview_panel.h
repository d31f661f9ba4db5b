#pragma once

#include "platform/quick_look_panel.h"

#include <memory>

class QWidget;

namespace olvu {

class FilePreviewView;

// Olvu's own preview panel: one window around a FilePreviewView, shared by the process. It
// shows the data source's first file, comes up centred on the screen under the pointer, and
// hands every key to the delegate first. GUI thread only; the window is made on first use.
class QuickLookPreviewPanel final : public QuickLookPanel {
public:
  QuickLookPreviewPanel();
  ~QuickLookPreviewPanel() override;

  void setDataSource(QuickLookPanelDataSource* dataSource) override;
  void setDelegate(QuickLookPanelDelegate* delegate) override;
  void reloadData() override;
  void makeKeyAndOrderFront() override;
  void close() override;
  bool isVisible() const override;

  // The window and its view (made when missing), for the views that watch them and tests.
  QWidget* window();
  FilePreviewView* view();

private:
  class Window;
  Window& ensureWindow();

  QuickLookPanelDataSource* dataSource_ = nullptr;
  QuickLookPanelDelegate* delegate_ = nullptr;
  std::unique_ptr<Window> window_;
};

} // namespace olvu
