#pragma once

#include "model/clipboard_item.h"
#include "platform/screens.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;
class QWindow;

namespace olvu {

class QuickPastePanelWindowController;
class QuickPastePreviewWindow;
class QuickPasteState;

// What the preview toggle reads and does outside the panel's state.
struct QuickPastePreviewToggleInputs {
  using ItemDone = std::function<void(const std::optional<ClipboardItem>&)>;
  using ItemPayload = QuickPasteBrowserPageReader::ItemPayload;
  QuickPasteState& state;
  // Has the data layer build the preview window (on first use); false when it cannot.
  std::function<bool()> buildPreview;
  // The panel's window once built.
  std::function<QuickPastePanelWindowController*()> panelWindow;
  // Where the card of an item is on screen in the panel framed at `panelFrame` (Qt's space).
  std::function<std::optional<QRectF>(const QUuid& id, const QRectF& panelFrame)> cardOnScreen;
  // The stored item read off the GUI thread, handed back here.
  std::function<void(const QUuid& id, ItemDone done, ItemPayload payload)> readItem;
  std::function<void()> showFileNotFound;
  std::function<void(const QString& message)> showBanner;
};

// Space on the panel: the selected card's item preview shown above its card once its item is
// read off the GUI thread (a long text's window shows its loading sign meanwhile), closed by
// Space again, following the selection and the panel window. GUI thread, a part of the
// panel's browser installation.
class QuickPastePreviewToggle final : public QObject {
  Q_OBJECT
public:
  explicit QuickPastePreviewToggle(QuickPastePreviewToggleInputs inputs);

  // The item preview the data layer built; none before.
  void setPreviewWindow(QuickPastePreviewWindow* preview) { preview_ = preview; }
  QuickPastePreviewWindow* previewWindow() const { return preview_; }
  // Shows the selected card's preview, or closes the previews with `hidePreviews` (and says
  // why when the card's file is gone).
  bool toggle(const std::function<void()>& hidePreviews);
  // An item being read for its preview: it shows when it lands.
  bool isPending(const QUuid& id) const { return pending_ == id; }
  // The pending preview of `id` opens in edit mode when it lands.
  void editWhenShown(const QUuid& id);
  // Drops the landing of a pending preview (the previews were closed).
  void cancelPending();
  // The preview is on screen editing a text: its editor takes Space, arrows and Return.
  bool isEditing() const;
  // The selection moved while the preview shows (not editing) another card: the preview
  // moves to the selected card, or closes with `hidePreviews` when it has nothing to show.
  void followSelection(const std::function<void()>& hidePreviews);

private:
  // Shows the preview of `item` (none: gone) or says why it cannot show.
  bool show(const std::optional<ClipboardItem>& item, const std::function<void()>& hidePreviews);
  // The preview's window for `card` while its long text is read.
  void showLoading(const QuickPasteItemSnapshot& card);
  // Where the preview of the item `id` goes: above its card, beside the panel.
  struct Place {
    QRectF anchor;
    std::optional<DisplayInfo> display;
    std::optional<QRectF> panelFrame;
    QWindow* parent = nullptr;
  };
  Place place(const QUuid& id) const;
  // The preview shown moves with the panel window.
  void followPanel();

  QuickPastePreviewToggleInputs in_;
  QuickPastePreviewWindow* preview_ = nullptr; // owned by the data layer
  QPointer<QWidget> followed_;                 // the panel window the preview follows
  QPoint lastPanelPosition_;
  // The toggle whose item is being read; any later toggle or closing counts up.
  std::optional<QUuid> pending_;
  std::optional<QUuid> editWhenShown_; // the pending preview opens in edit mode
  quint64 request_ = 0;
};

} // namespace olvu
