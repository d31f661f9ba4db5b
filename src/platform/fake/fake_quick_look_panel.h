#pragma once

#include "platform/quick_look_panel.h"

namespace olvu {

// A panel that only records: tests make it visible or not and press keys into it.
class FakeQuickLookPanel final : public QuickLookPanel {
public:
  void setDataSource(QuickLookPanelDataSource* dataSource) override { dataSource_ = dataSource; }
  void setDelegate(QuickLookPanelDelegate* delegate) override { delegate_ = delegate; }
  void reloadData() override { ++reloadCount; }
  void makeKeyAndOrderFront() override { visible = true; }
  void close() override {
    ++closeCount;
    // A closing panel stays on screen while it fades; tests end the fade themselves.
    if (!staysVisibleWhileClosing) visible = false;
  }
  bool isVisible() const override { return visible; }

  // The delegate's answer, false without one (the panel then handles the key itself).
  bool pressKey(quint32 keyCode) { return delegate_ && delegate_->handleKeyDown(keyCode); }
  QuickLookPanelDataSource* dataSource() const { return dataSource_; }
  QuickLookPanelDelegate* delegate() const { return delegate_; }

  bool visible = false;
  bool staysVisibleWhileClosing = false;
  int closeCount = 0;
  int reloadCount = 0;

private:
  QuickLookPanelDataSource* dataSource_ = nullptr;
  QuickLookPanelDelegate* delegate_ = nullptr;
};

} // namespace olvu
