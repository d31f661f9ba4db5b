/*
 * Draws a closed picker field and, on a click, opens a layer holding a panel with one button per
 * option. A row's click goes to select(), which closes the list, stores the value and then hands
 * it to the writer. Whether the list is open is read from `layer_` alone, so that pointer is set
 * before the list is built and cleared before listeners hear of the closing. Rows keep a reference
 * to the dropdown and an index into its options, so replacing the options while the list is open
 * rebuilds the rows.
 */
#include "settings/shell/settings_dropdown.h"

#include "foundation/app_localization.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "settings/shell/settings_window_layer.h"
#include "ui/interface_font.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace olvu {
namespace {

// One restorer shared by all dropdowns. It is empty until set, which is why dismiss() tests it
// before the call.
std::function<void()>& focusRestorer() {
  static std::function<void()> restorer;
  return restorer;
}

QColor tintColour(SettingsDropdownIconTint tint, bool dark) {
  switch (tint) {
  case SettingsDropdownIconTint::Blue:
    return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
  case SettingsDropdownIconTint::Green:
    return dark ? QColor(48, 209, 88) : QColor(52, 199, 89);
  case SettingsDropdownIconTint::Orange:
    return dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
  case SettingsDropdownIconTint::Secondary:
    // Leaves the switch for the return below, which gives the secondary label colour.
    break;
  }
  return SettingsPaint::secondaryLabel(dark);
}

// One row of the open list.
class DropdownRow final : public QAbstractButton {
public:
  // The title is resolved once here, while painting reads the option afresh through the index, so
  // a row must not outlive the option list it was built from.
  DropdownRow(SettingsDropdown& dropdown, int index, QWidget* parent)
      : QAbstractButton(parent), dropdown_(dropdown), index_(index) {
    const SettingsDropdownOption& option = dropdown.options()[index];
    setText(dropdown.resolvedTitle(option));
    setAccessibleName(text());
    // A disabled button emits no clicked signal; select() checks the flag again for callers that
    // come by another way.
    setEnabled(!option.isDisabled);
    setFixedHeight(SettingsDropdownMetrics::kRowHeight);
    // Keeps a click on a row from moving the keyboard focus to it.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { dropdown_.select(index_); });
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
    const SettingsDropdownOption& option = dropdown_.options()[index_];
    const bool selected = dropdown_.selectedIndex() == index_;
    if (selected)
      SettingsPaint::fillRounded(painter, QRectF(rect()), 8,
                                 SettingsStyle::palette(dark).selectedFill);
    // `x` and `right` close in on the space left for the title. In a row 200 wide with an icon and
    // the checkmark, `x` goes from 8 to 38 and `right` from 192 to 169, leaving 131 for the text.
    double x = 8;
    const double mid = height() / 2.0;
    if (option.icon) {
      paintSettingsDropdownIcon(painter, QRectF(x, mid - 11, 22, 22), *option.icon,
                                option.isDisabled, dark);
      x += 22 + 8;
    }
    double right = width() - 8;
    if (selected) {
      SettingsPaint::drawSymbol(painter, QStringLiteral("checkmark"),
                                QRectF(right - 11, mid - 5.5, 11, 11),
                                SettingsStyle::accentColor());
      right -= 11 + 12;
    }
    const QFont font = interfaceFont(13, selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(option.isDisabled ? SettingsPaint::secondaryLabel(dark)
                                     : SettingsPaint::primaryLabel(dark));
    painter.drawText(QRectF(x, 0, right - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     SettingsPaint::elided(text(), font, right - x));
  }

private:
  SettingsDropdown& dropdown_;
  int index_;
};

// The open list's rounded panel.
class DropdownPanel final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SettingsPalette palette =
        SettingsStyle::palette(SettingsPaint::prefersDarkSurfaces(*this));
    SettingsPaint::fillRounded(painter, QRectF(rect()), 8, palette.floatingPanelFill);
    SettingsPaint::strokeRounded(painter, QRectF(rect()), 8, palette.subtleStroke);
  }
};

// The closed control as assistive technology sees it: a combo box with its chosen title.
class DropdownAccessible final : public QAccessibleWidget {
public:
  explicit DropdownAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}
  QString text(QAccessible::Text t) const override {
    auto* dropdown = static_cast<SettingsDropdown*>(widget());
    if (t == QAccessible::Name) return dropdown->resolvedAccessibilityLabel();
    if (t == QAccessible::Value) return dropdown->resolvedSelectedTitle();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expanded = static_cast<SettingsDropdown*>(widget())->isPresented();
    // Kept as the exact opposite of expanded, so the two flags never agree.
    s.collapsed = !s.expanded;
    return s;
  }
};

// Qt offers class names to each installed factory, and nullptr lets it try the next. The string
// must equal the class name with its namespace, so renaming either means changing it here, or the
// control loses its combo box role.
QAccessibleInterface* dropdownAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("olvu::SettingsDropdown") && object && object->isWidgetType())
    return new DropdownAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

// Tells assistive technology the list opened or closed.
void announceExpansion(QObject* dropdown) {
  // The flags say which states changed, not their new values, so both are set on opening and on
  // closing alike. The new values come from DropdownAccessible::state(), so `layer_` must be up to
  // date before this is called.
  QAccessible::State changed;
  changed.expanded = true;
  changed.collapsed = true;
  QAccessibleStateChangeEvent event(dropdown, changed);
  QAccessible::updateAccessibility(&event);
}

} // namespace

void paintSettingsDropdownIcon(QPainter& painter, const QRectF& rect,
                               const SettingsDropdownIcon& icon, bool disabled, bool dark) {
  const QColor tint = disabled ? SettingsPaint::secondaryLabel(dark) : tintColour(icon.tint, dark);
  SettingsPaint::fillRounded(painter, rect, 6,
                             SettingsStyle::withOpacity(tint, disabled ? 0.08 : 0.12));
  // The lowered opacity of a disabled icon applies to the symbol only; the badge behind it is
  // already painted, and the restore keeps the opacity from leaking into the caller's later
  // drawing.
  painter.save();
  painter.setOpacity(disabled ? 0.45 : 1.0);
  // A system symbol has a fixed side of 12, while an asset scales with the badge: 22 * 0.68 gives
  // about 15.
  const double side = icon.kind == SettingsDropdownIcon::Kind::System ? 12 : rect.width() * 0.68;
  QRectF image(0, 0, side, side);
  image.moveCenter(rect.center());
  SettingsPaint::drawSymbol(
      painter, icon.name, image,
      icon.kind == SettingsDropdownIcon::Kind::System ? tint : SettingsPaint::primaryLabel(dark));
  painter.restore();
}

SettingsDropdown::SettingsDropdown(QList<SettingsDropdownOption> options, int width,
                                   int maxVisibleRows, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)), width_(width),
      maxVisibleRows_(maxVisibleRows) {
  // The static's initializer runs for the first dropdown constructed and not again, so the factory
  // is installed once per process.
  static const bool registered = [] {
    QAccessible::installFactory(dropdownAccessibleFactory);
    return true;
  }();
  Q_UNUSED(registered);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (isPresented())
      dismiss();
    else
      present();
  });
}

SettingsDropdown::~SettingsDropdown() {
  // The open panel and its rows are children of the layer and go with it, so no row is left
  // holding a reference to this dropdown. With the list closed the pointer is null and the delete
  // does nothing.
  delete layer_.data();
}

void SettingsDropdown::setSettingsFocusRestorer(std::function<void()> restorer) {
  focusRestorer() = std::move(restorer);
}

void SettingsDropdown::setOptions(QList<SettingsDropdownOption> options) {
  options_ = std::move(options);
  // Existing rows index into the old list and carry its titles, so an open list is rebuilt in
  // place and stays open. The selection is left alone: if its value is no longer offered,
  // selectedIndex() gives -1 and the field shows an empty title.
  if (isPresented()) buildList();
  update();
}

// Does not call the writer, so a caller can push its stored value here without getting it back as
// a write. Open rows are repainted because each one works out its checkmark while painting.
void SettingsDropdown::setSelection(const QVariant& value) {
  selection_ = value;
  if (panel_) panel_->update();
  for (QWidget* row : panel_ ? panel_->findChildren<QWidget*>() : QList<QWidget*>())
    row->update();
  update();
}

void SettingsDropdown::setAccessibilityLabel(const QString& key) {
  accessibilityLabel_ = key;
}

// Compares values, not positions, so the choice survives a reordering of the options. The first
// match wins; -1 means that no option holds the selection.
int SettingsDropdown::selectedIndex() const {
  for (int i = 0; i < options_.size(); ++i)
    if (options_[i].value == selection_) return i;
  return -1;
}

QString SettingsDropdown::resolvedTitle(const SettingsDropdownOption& option) const {
  return option.localizesTitle ? AppLocalization::currentString(option.title) : option.title;
}

QString SettingsDropdown::resolvedSelectedTitle() const {
  const int index = selectedIndex();
  return index < 0 ? QString() : resolvedTitle(options_[index]);
}

QString SettingsDropdown::resolvedAccessibilityLabel() const {
  // A name given the widget itself (already in the interface language) comes first.
  if (!accessibleName().isEmpty()) return accessibleName();
  return accessibilityLabel_.isEmpty() ? resolvedSelectedTitle()
                                       : AppLocalization::currentString(accessibilityLabel_);
}

QSize SettingsDropdown::sizeHint() const {
  return QSize(SettingsDropdownMetrics::controlWidth(width_), 34);
}

void SettingsDropdown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  const SettingsPalette palette = SettingsStyle::palette(dark);
  const QRectF area(rect());
  SettingsPaint::fillRounded(painter, area, 8, palette.inlineFieldFill);
  SettingsPaint::strokeRounded(painter, area, 8, palette.rowStroke);
  // The title lies between the icon and the chevron. For a field 144 wide, the chevron starts at
  // 121 and the text ends at 103; with an icon the text starts at 44 and gets 59, without one it
  // starts at 12 and gets 91.
  double x = 12;
  const double mid = area.height() / 2;
  const int index = selectedIndex();
  if (index >= 0 && options_[index].icon) {
    paintSettingsDropdownIcon(painter, QRectF(x, mid - 11, 22, 22), *options_[index].icon,
                              options_[index].isDisabled, dark);
    x += 22 + 10;
  }
  const double chevron = area.width() - 12 - 11;
  const double right = chevron - 18;
  const QFont font = interfaceFont(13, QFont::DemiBold);
  painter.setFont(font);
  painter.setPen(SettingsPaint::primaryLabel(dark));
  painter.drawText(QRectF(x, 0, std::max(0.0, right - x), area.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   SettingsPaint::elided(resolvedSelectedTitle(), font, right - x));
  SettingsPaint::drawSymbol(painter, QStringLiteral("chevron.down"),
                            QRectF(chevron, mid - 5.5, 11, 11),
                            SettingsPaint::secondaryLabel(dark));
}

void SettingsDropdown::present() {
  if (isPresented() || !window()) return;
  auto* layer = new SettingsWindowLayer(*this);
  // Must come before buildList(), which returns at once when there is no layer.
  layer_ = layer;
  connect(layer, &SettingsWindowLayer::backdropPressed, this, [this] { dismiss(); });
  // Escape closes the list only; the window stays with its page.
  connect(layer, &SettingsWindowLayer::escapePressed, this, [this] { dismiss(); });
  buildList();
  layer->show();
  // Announced and signalled last, when the panel is in place and isPresented() is already true.
  announceExpansion(this);
  Q_EMIT presentedChanged(true);
}

void SettingsDropdown::buildList() {
  if (!layer_) return;
  // On a rebuild for new options this removes the old panel while the layer stays; on the first
  // build there is nothing to delete.
  delete panel_.data();
  auto* panel = new DropdownPanel(layer_);
  panel->setObjectName(QStringLiteral("settings-dropdown-list"));
  panel_ = panel;
  const int count = int(options_.size());
  const int width = SettingsDropdownMetrics::listWidth(width_);
  const int height = SettingsDropdownMetrics::listHeight(count, maxVisibleRows_);
  auto* outer = new QVBoxLayout(panel);
  outer->setContentsMargins(0, 0, 0, 0);
  // Has no parent yet: either the scroll area takes it over through setWidget(), or the other
  // branch gives it to the panel.
  auto* rows = new QWidget();
  auto* column = new QVBoxLayout(rows);
  const int pad = SettingsDropdownMetrics::kPadding;
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(SettingsDropdownMetrics::kRowSpacing);
  for (int i = 0; i < count; ++i)
    column->addWidget(new DropdownRow(*this, i, rows));
  if (SettingsDropdownMetrics::listScrolls(count, maxVisibleRows_)) {
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("settings-dropdown-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hides the bar but not the scrolling: the wheel still moves the list.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    scroll->setWidget(rows);
    outer->addWidget(scroll);
    const int index = selectedIndex();
    if (index >= 0)
      scroll->verticalScrollBar()->setValue(
          index * (SettingsDropdownMetrics::kRowHeight + SettingsDropdownMetrics::kRowSpacing));
  } else {
    rows->setParent(panel);
    outer->addWidget(rows);
  }
  // Below the control when it fits, else above it, kept inside the window.
  const QRect window = layer_->rect();
  // The position is computed in the layer's parent and used unchanged inside the layer, so it
  // relies on both having the same origin.
  const QPoint below = mapTo(layer_->parentWidget(), QPoint(0, this->height() + 6));
  QRect frame(below, QSize(width, height));
  // With a window 600 high the limit is 591. For a control 34 high at y 400 and a list of 316, the
  // list would start at 440 and end at 755, so it moves above, to 400 - 6 - 316 = 78. At y 250 the
  // place above would be -72, so it stays below.
  if (frame.bottom() > window.bottom() - 8) {
    const QPoint above = mapTo(layer_->parentWidget(), QPoint(0, -6 - height));
    if (above.y() >= window.top() + 8) frame.moveTop(above.y());
  }
  // Shifts the panel left at its full width instead of narrowing it.
  if (frame.right() > window.right() - 8) frame.moveRight(window.right() - 8);
  // Reached when neither side has room: the panel is cut at the window's margin, but its bottom
  // stays at least 50 under its top.
  if (frame.bottom() > window.bottom() - 8)
    frame.setBottom(std::max(frame.top() + 50, window.bottom() - 8));
  panel->setGeometry(frame);
  panel->show();
}

void SettingsDropdown::dismiss() {
  dismiss(true);
}

void SettingsDropdown::dismiss(bool restoreFocus) {
  if (!layer_) return;
  layer_->hide();
  // Deleted later because this may run inside a signal of the layer or of one of its rows, which
  // must survive until that signal returns.
  layer_->deleteLater();
  // Cleared before the announcement and the signal, so listeners find the list closed and a second
  // dismiss() returns at the top.
  layer_.clear();
  panel_.clear();
  update();
  announceExpansion(this);
  Q_EMIT presentedChanged(false);
  if (restoreFocus && restoresFocus_ && focusRestorer()) focusRestorer()();
}

void SettingsDropdown::select(int index) {
  // Closing comes first, so an out-of-range or disabled index still closes the list. It also means
  // presentedChanged(false) and the focus restorer run before the writer.
  dismiss();
  if (index < 0 || index >= options_.size() || options_[index].isDisabled) return;
  // A copy, since the writer may call setOptions() and replace the list this value came from.
  const QVariant value = options_[index].value;
  // Stored before the write, so a writer that calls setSelection() with another value has the last
  // word.
  selection_ = value;
  if (write_) write_(value);
  update();
}

// Also runs when the control alone is hidden; an open list then closes and still emits
// presentedChanged(false).
void SettingsDropdown::hideEvent(QHideEvent* event) {
  // The window going away is no choice to bring it back for.
  dismiss(false);
  QAbstractButton::hideEvent(event);
}

} // namespace olvu
