/*
 * Shows the search modes as a row of cards and turns drags between them into a new stored order.
 * The cards and the gap report each drag event to the editor, which updates its state object and
 * rebuilds the row from the entries that object derives from the bound order. The widgets are
 * created once and merely hidden, shown and placed again, so the card that started a drag outlives
 * every rebuild. A drop writes the order through the binding, and the end of a card's drag
 * schedules a delayed reset.
 */
#include "settings/pages/quick_paste_search_order_editor.h"

#include "foundation/app_localization.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace olvu {

namespace {

// These are source texts; the card passes them through AppLocalization before showing them.
QString modeTitle(QuickPasteSearchMode mode) {
  switch (mode) {
  case QuickPasteSearchMode::Clipboard:
    return QStringLiteral("剪贴板");
  case QuickPasteSearchMode::File:
    return QStringLiteral("文件");
  case QuickPasteSearchMode::Application:
    return QStringLiteral("应用");
  }
  return {};
}

} // namespace

// One mode's card: its title and a drag handle; the whole card is the drag source and a drop
// target for text.
class QuickPasteSearchOrderCard final : public QWidget {
public:
  QuickPasteSearchOrderCard(QuickPasteSearchMode mode, QuickPasteSearchOrderEditor& editor)
      : QWidget(&editor), mode_(mode), editor_(editor) {
    setObjectName(QStringLiteral("search-order-") + toRaw(mode));
    setAcceptDrops(true);
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
    // paintEvent draws this accessible name as the title, so changing it changes the visible text
    // as well.
    setAccessibleName(AppLocalization::currentString(modeTitle(mode)));
    setAccessibleDescription(
        AppLocalization::currentString(QStringLiteral("拖动以调整搜索分类顺序")));
  }
  QSize sizeHint() const override { return {160, 44}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
    const SettingsPalette palette = SettingsStyle::palette(dark);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    SettingsPaint::fillRounded(p, r, 8, palette.rowFill);
    SettingsPaint::strokeRounded(p, r, 8, palette.rowStroke);
    p.setFont(interfaceFont(13, QFont::DemiBold));
    p.setPen(SettingsPaint::primaryLabel(dark));
    // At a width of 160 the title spans 12 to 110 and the handle 122 to 148, which leaves 12
    // between them and 12 at the right edge.
    p.drawText(QRectF(12, 0, width() - 12 - 26 - 24, height()), Qt::AlignVCenter | Qt::AlignLeft,
               accessibleName());
    const QRectF handle(width() - 12 - 26, (height() - 26) / 2.0, 26, 26);
    SettingsPaint::fillRounded(p, handle, 7, SettingsStyle::withOpacity(palette.rowFill, 0.62));
    SettingsPaint::strokeRounded(p, handle, 7, SettingsStyle::withOpacity(palette.rowStroke, 0.82));
    SettingsPaint::drawSymbol(p, QStringLiteral("line.3.horizontal"), handle.adjusted(6, 6, -6, -6),
                              SettingsStyle::withOpacity(QColor(52, 199, 89), 0.62));
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pressAt_ = event->position().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // An empty press point means that this press has already started a drag or that no left press
    // was seen.
    if (!(event->buttons() & Qt::LeftButton) || !pressAt_) return;
    // The distance is horizontal plus vertical travel: with a start distance of 10, moving 6
    // across and 3 down is still a click, while 6 and 4 starts a drag.
    if ((event->position().toPoint() - *pressAt_).manhattanLength() <
        QApplication::startDragDistance())
      return;
    // Cleared first, so one press starts at most one drag.
    pressAt_.reset();
    startDrag();
  }
  // Qt delivers a drop only to a widget that accepted the drag, so any text is accepted here and
  // judged when it is dropped.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    editor_.setCardTargeted(mode_, true);
  }
  void dragLeaveEvent(QDragLeaveEvent*) override { editor_.setCardTargeted(mode_, false); }
  void dropEvent(QDropEvent* event) override {
    if (editor_.dropOnCard(event->mimeData()->text(), mode_)) event->acceptProposedAction();
  }

private:
  void startDrag() {
    // exec runs a nested event loop in which the editor, and this card with it, may be destroyed.
    // The guarded pointer detects that; members of the card must not be used after exec.
    QPointer<QuickPasteSearchOrderEditor> editor(&editor_);
    // Grabbed before beginDrag, whose relayout may hide or move this card.
    const QPixmap image = grab();
    editor_.beginDrag(mode_);
    auto* drag = new QDrag(editor);
    auto* data = new QMimeData();
    data->setText(toRaw(mode_));
    drag->setMimeData(data);
    drag->setPixmap(image.scaledToWidth(220, Qt::SmoothTransformation));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // exec returns on a drop, a drop elsewhere and a cancel alike.
    if (editor) editor->scheduleDragStateReset();
  }

  QuickPasteSearchMode mode_;
  QuickPasteSearchOrderEditor& editor_;
  // A release does not clear it; the button check in mouseMoveEvent keeps a leftover point from
  // starting a drag.
  std::optional<QPoint> pressAt_;
};

// The dashed gap where the dragged mode would land; highlighted while the pointer is on it.
class QuickPasteSearchOrderPlaceholder final : public QWidget {
public:
  explicit QuickPasteSearchOrderPlaceholder(QuickPasteSearchOrderEditor& editor)
      : QWidget(&editor), editor_(editor) {
    setObjectName(QStringLiteral("search-order-placeholder"));
    setAcceptDrops(true);
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(AppLocalization::currentString(QStringLiteral("放置位置")));
  }
  QSize sizeHint() const override { return {160, 44}; }
  bool highlighted() const { return editor_.state().placeholderIndex().has_value(); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
    const SettingsPalette palette = SettingsStyle::palette(dark);
    const QColor accent = SettingsStyle::accentColor();
    const bool on = highlighted();
    // The half-pixel inset centres the 1 wide pen on whole pixels, so the widget's edge does not
    // cut the outline.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 8, 8);
    p.fillPath(path, on ? SettingsStyle::withOpacity(accent, 0.12)
                        : SettingsStyle::withOpacity(palette.rowFill, 0.72));
    QPen pen(on ? SettingsStyle::withOpacity(accent, 0.48) : palette.rowStroke, 1);
    pen.setDashPattern({7, 5});
    // Square caps, the default of QPen, would add half a pen width to both ends of a dash and turn
    // the 7 on, 5 off pattern into 8 on, 4 off.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawPath(path);
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    editor_.setPlaceholderTargeted(true);
  }
  void dragLeaveEvent(QDragLeaveEvent*) override { editor_.setPlaceholderTargeted(false); }
  void dropEvent(QDropEvent* event) override {
    if (editor_.dropOnPlaceholder(event->mimeData()->text())) event->acceptProposedAction();
  }

private:
  QuickPasteSearchOrderEditor& editor_;
};

QuickPasteSearchOrderEditor::QuickPasteSearchOrderEditor(
    SettingsBinding<QuickPasteSearchModeOrder> order, QWidget* parent)
    : QWidget(parent), order_(std::move(order)) {
  setObjectName(QStringLiteral("search-order-editor"));
  setFixedWidth(520);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(10);
  for (QuickPasteSearchMode mode : QuickPasteSearchModes::defaultOrder())
    cards_.insert(mode, new QuickPasteSearchOrderCard(mode, *this));
  placeholder_ = new QuickPasteSearchOrderPlaceholder(*this);
  // Registered last, because relayout needs the layout, the cards and the gap to exist.
  order_.observe(this, [this] { relayout(); });
}

QuickPasteSearchOrderEditor::~QuickPasteSearchOrderEditor() = default;

QList<QuickPasteSearchOrderEntry> QuickPasteSearchOrderEditor::shownEntries() const {
  return state_.entries(order_.value());
}

// Builds the row anew from the current entries; each change of the drag state has to be followed
// by a call, since nothing else moves the widgets.
void QuickPasteSearchOrderEditor::relayout() {
  while (row_->count() > 0)
    delete row_->takeAt(0);
  // Everything is hidden first, so a card or gap that the entries leave out stays hidden.
  for (QuickPasteSearchOrderCard* card : std::as_const(cards_))
    card->hide();
  placeholder_->hide();
  for (const QuickPasteSearchOrderEntry& entry : shownEntries()) {
    QWidget* cell = nullptr;
    if (entry.kind == QuickPasteSearchOrderEntry::Kind::Mode) {
      // Entries may name only modes of the default order, as other modes have no card and the
      // lookup would give null.
      cell = cards_.value(entry.mode);
    } else {
      cell = placeholder_;
      // Remembered because the gap's own events carry no index; setPlaceholderTargeted and
      // dropOnPlaceholder pass this value on.
      placeholderAt_ = entry.placeholderIndex;
    }
    // Equal stretch shares the fixed width of 520: three cells with two gaps of 10 leave 500,
    // about 166 each.
    row_->addWidget(cell, 1);
    cell->show();
    // A cell that keeps its place and size would not repaint by itself, although its highlight may
    // have changed.
    cell->update();
  }
}

void QuickPasteSearchOrderEditor::beginDrag(QuickPasteSearchMode mode) {
  state_.beginDrag(mode);
  relayout();
}

void QuickPasteSearchOrderEditor::setCardTargeted(QuickPasteSearchMode mode, bool targeted) {
  state_.setCardTargeted(mode, targeted, order_.value());
  relayout();
}

void QuickPasteSearchOrderEditor::setPlaceholderTargeted(bool targeted) {
  state_.setPlaceholderTargeted(placeholderAt_, targeted);
  relayout();
}

// The state object works out the new order; an empty result means the drop is refused, which the
// card passes on by not accepting the event.
bool QuickPasteSearchOrderEditor::dropOnCard(const QString& text, QuickPasteSearchMode target) {
  const auto order = state_.dropOnCard(text, target, order_.value());
  store(order);
  return order.has_value();
}

bool QuickPasteSearchOrderEditor::dropOnPlaceholder(const QString& text) {
  const auto order = state_.dropOnPlaceholder(text, placeholderAt_, order_.value());
  store(order);
  return order.has_value();
}

// The row is rebuilt after a refused drop too, so that it shows whatever drag state is left.
void QuickPasteSearchOrderEditor::store(const std::optional<QuickPasteSearchModeOrder>& order) {
  if (order) order_.write(*order);
  relayout();
}

void QuickPasteSearchOrderEditor::scheduleDragStateReset() {
  // With the editor as context object, the call is dropped if the editor is destroyed before the
  // delay ends.
  QTimer::singleShot(kDragResetDelayMs, this, &QuickPasteSearchOrderEditor::resetDragState);
}

void QuickPasteSearchOrderEditor::resetDragState() {
  // Without a drag or an insertion index there is nothing to undo, and the rebuild is spared.
  if (!state_.isDragging() && !state_.insertionIndex()) return;
  state_.reset();
  relayout();
}

void QuickPasteSearchOrderEditor::hideEvent(QHideEvent* event) {
  state_.reset();
  QWidget::hideEvent(event);
}

QWidget*
makeQuickPasteSearchOrderSettingsSection(SettingsBinding<QuickPasteSearchModeOrder> order) {
  // Created without a parent, so the caller has to place the section in a widget or delete it. The
  // binding moves into the editor and lives as long as it does.
  auto* section = new SettingsLinearSection();
  section->setObjectName(QStringLiteral("search-order-section"));
  section->addWidget(new SettingsLinearRow(QStringLiteral("搜索分类顺序"), {},
                                           new QuickPasteSearchOrderEditor(std::move(order))));
  return section;
}

} // namespace olvu
