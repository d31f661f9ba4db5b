#pragma once

#include "features/filesearch/file_search_window_navigation_state.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace olvu {

// The standalone file-search window: a floating tool window titled "文件搜索" of
// defaultContentWidth x collapsedContentHeight, built once with the app's services and kept
// for the app's life. Nothing shows it yet (file search runs in the QuickPaste panel's file
// mode); hiding it and closing it both leave an empty navigation state and run `onClose`
// once. GUI thread.
class FileSearchWindowView;

class FileSearchPanelController final : public QObject {
  Q_OBJECT
public:
  static constexpr int defaultContentWidth = 920;
  static constexpr int collapsedContentHeight = 220;
  static constexpr int expandedContentHeight = 640;
  static constexpr int minimumContentWidth = 760;

  FileSearchPanelController();
  ~FileSearchPanelController() override;

  QWidget& panel() const { return *panel_; }
  // The window's content: mode switch, status line and hits.
  FileSearchWindowView& view() const { return *view_; }
  FileSearchWindowNavigationState& navigationState() { return navigation_; }
  // Run once when the window is next hidden or closed, then forgotten.
  std::function<void()> onClose;

  // Orders the window out when it shows; runs `onClose` either way.
  void hide();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void runOnClose();

  FileSearchWindowNavigationState navigation_;
  std::unique_ptr<QWidget> panel_;
  FileSearchWindowView* view_ = nullptr;
};

} // namespace olvu
