#pragma once

#include "features/pinned/pinned_image_layout.h"
#include "features/pinned/pinned_resize_rules.h"
#include "quickpaste/preview/quick_paste_image_preview_view.h"
#include "ui/preview_status_toast_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;
class QWindow;

namespace olvu {

class PinnedFrameUpdates;
class PinnedItemLockCover;
class PinnedItemResizeBand;
class QuickPasteStatusToast;
class Screens;

// The content of a pinned item window: the item preview of the QuickPaste panel set up for a
// small floating window (no metadata lines, hints inside the window, tight insets), its
// copy, paste, edit and save actions, its own status toast, and a resize band along the
// edges. A press on the preview's background moves the window; Return pastes the item.
// GUI thread.
class PinnedQuickPasteItemView final : public QWidget {
  Q_OBJECT
public:
  // `services.toast` is set to this window's own toast. `actions.onCopy` answers whether the
  // pasteboard took the item; the view says so. `actions.onSave` stores the text; the view
  // shows its own toast. `actions.onClose` closes the window.
  PinnedQuickPasteItemView(const ClipboardItem& item, QuickPastePreviewServices services,
                           QuickPastePreviewActions actions, QuickPastePreviewInputs inputs,
                           const PinnedImageLayout& layout, Screens& screens,
                           std::function<QString(const QString&)> localized,
                           QWidget* parent = nullptr);
  ~PinnedQuickPasteItemView() override;

  // None while locked: the preview is taken down with everything it holds.
  QuickPasteImagePreviewView* preview() const { return preview_; }
  void setPreviewLocale(const QLocale& locale);
  PreviewStatusToastState& statusToast() { return *toast_; }
  PinnedItemResizeBand* resizeBand() const { return band_; }
  // While locked the content is covered and only closing stays. The preview is taken down
  // (its text reaches no accessibility client and no key) after storing an edit under way,
  // and Olvu's PRIMARY selection is let go; unlocking builds it again over the same text.
  void setLocked(bool locked);
  bool isLocked() const { return locked_; }

  using MoveStarter = std::function<bool(QWindow&)>;
  void setMoveStarter(MoveStarter starter) { startMove_ = std::move(starter); }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void buildPreview(const QuickPastePreviewInputs& inputs);
  void takeDownPreview();
  QString text(const char* source) const;
  void placeToast();

  std::function<QString(const QString&)> localized_;
  // What a preview is built from: kept for the one built again after an unlock.
  QuickPastePreviewServices services_;
  QuickPastePreviewActions actions_;
  QuickPastePreviewInputs inputs_;
  std::optional<QLocale> locale_;
  QVBoxLayout* column_ = nullptr;
  ClipboardItem item_;
  std::function<void(const ClipboardItem&)> paste_;
  std::unique_ptr<PreviewStatusToastState> toast_;
  QuickPasteImagePreviewView* preview_ = nullptr;
  QuickPasteStatusToast* toastView_ = nullptr;
  PinnedItemResizeBand* band_ = nullptr;
  PinnedItemLockCover* cover_ = nullptr;
  bool locked_ = false;
  MoveStarter startMove_;
  std::optional<QPoint> pressAt_;
};

// The band along a pinned item's edges and corners that resizes its window; clicks inside
// it pass to the content. GUI thread.
class PinnedItemResizeBand final : public QWidget {
  Q_OBJECT
public:
  PinnedItemResizeBand(const PinnedImageLayout& layout, Screens& screens, Clock& clock,
                       QWidget* parent);
  ~PinnedItemResizeBand() override;

  // The region under a point of this widget (y down), none inside.
  std::optional<PinnedItemResizeRegion> regionAt(const QPointF& point) const;
  static Qt::CursorShape cursorFor(PinnedItemResizeRegion region);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  PinnedImageLayout layout_;
  Screens& screens_;
  Clock& clock_;
  struct Drag {
    PinnedItemResizeRegion region;
    QRectF startFrame;
    QPointF startMouse;
  };
  std::optional<Drag> drag_;
  std::unique_ptr<PinnedFrameUpdates> updates_;
};

} // namespace olvu
