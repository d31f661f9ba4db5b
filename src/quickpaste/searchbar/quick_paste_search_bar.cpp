#include "quickpaste/searchbar/quick_paste_search_bar.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "model/default_shortcuts.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"
#include "quickpaste/searchbar/quick_paste_top_bar_layout.h"
#include "quickpaste/searchbar/search_deletion_particle_layer.h"
#include "quickpaste/searchbar/search_deletion_particles.h"
#include "quickpaste/searchbar/search_mode_label.h"
#include "quickpaste/searchbar/search_mode_label_slide.h"
#include "quickpaste/searchbar/search_prompt_view.h"
#include "ui/hover_hint.h"
#include "ui/interface_font.h"
#include "ui/symbol_button.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace olvu {

namespace Layout = QuickPasteTopBarLayout;

// The input row of the active field: its children are laid out by a row layout, and the
// gradient underline is drawn along its bottom, brighter while the field has focus.
class UnderlinedInputRow final : public QWidget {
public:
  using QWidget::QWidget;
  void setLook(const QColor& foreground, bool focused) {
    foreground_ = foreground;
    focused_ = focused;
    update();
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    // The placeholder's frames repaint the text above the line: nothing of the line to draw.
    const double h = Layout::kSearchFieldUnderlineHeight;
    const QRectF line(0, height() - h, std::max(0, width() - 8), h);
    if (!event->rect().intersects(line.toAlignedRect())) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor c = foreground_;
    c.setAlphaF(float(foreground_.alphaF() * (focused_ ? 0.52 : 0.34)));
    const auto at = [&](double factor) {
      QColor stop = c;
      stop.setAlphaF(float(c.alphaF() * factor));
      return stop;
    };
    QLinearGradient gradient(line.topLeft(), line.topRight());
    gradient.setColorAt(0, at(0.10));
    gradient.setColorAt(1.0 / 3, at(focused_ ? 0.74 : 0.46));
    gradient.setColorAt(2.0 / 3, at(focused_ ? 0.62 : 0.36));
    gradient.setColorAt(1, at(0.06));
    QPainterPath capsule;
    capsule.addRoundedRect(line, h / 2, h / 2);
    painter.fillPath(capsule, gradient);
  }

private:
  QColor foreground_ = Qt::black;
  bool focused_ = false;
};

namespace {

// Stacks its children over one another, each filling it (placeholder, field, particles).
class OverlayStack final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    for (QObject* child : children())
      if (auto* w = qobject_cast<QWidget*>(child)) w->setGeometry(rect());
  }
};

QColor withOpacity(QColor c, double factor) {
  c.setAlphaF(float(c.alphaF() * factor));
  return c;
}

QStringList promptMessages(QuickPasteSearchMode mode) {
  switch (mode) {
  case QuickPasteSearchMode::Clipboard:
    return {"搜索剪贴板中内容", "搜索图中文字", "支持模糊搜索", "*代表1个字，**代表多个字"};
  case QuickPasteSearchMode::File:
    return {"搜索本机中的文件", "支持模糊搜索", "*代表1个字，**代表多个字"};
  case QuickPasteSearchMode::Application:
    return {"搜索本机中的应用", "按下⌥X查看近期应用"};
  }
  return {};
}

QFont particleFont() {
  return interfaceFont(15);
}

// QLineEdit draws its text this far inside its frameless rectangle.
constexpr int kLineEditTextMargin = 2;

} // namespace

QuickPasteSearchBar::QuickPasteSearchBar(Clock& clock, QuickPastePanelFlowState& state,
                                         QuickPasteSearchController& controller, QWidget* parent)
    : QWidget(parent), state_(state), controller_(controller),
      emitter_(std::make_unique<SearchDeletionParticleEmitter>(clock)),
      order_(QuickPasteSearchModes::defaultOrder()) {
  setFixedHeight(int(Layout::kTopBarHeight));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Layout::kSearchModeButtonSpacing));
  toggleSlot_ = new QWidget(this);
  toggleSlot_->setFixedWidth(int(Layout::kRowModeToggleButtonSize));
  entries_ = new QWidget(this);
  auto* entriesRow = new QHBoxLayout(entries_);
  entriesRow->setContentsMargins(0, 0, 0, 0);
  entriesRow->setSpacing(int(Layout::kSearchModeButtonSpacing));
  trailing_ = new QWidget(this);
  trailing_->setFixedWidth(int(Layout::kSearchBarTrailingReserveWidth));
  row->addWidget(toggleSlot_);
  row->addWidget(entries_);
  row->addWidget(trailing_);
  row->addStretch(1);

  // The active field: the mode label and the input row.
  activeField_ = new QWidget(this);
  auto* fieldRow = new QHBoxLayout(activeField_);
  fieldRow->setContentsMargins(2, 0, 8, 0);
  fieldRow->setSpacing(8);
  activeLabel_ = new SearchModeLabel(state_.quickPasteSearchMode(), true, activeField_);
  inputRow_ = new UnderlinedInputRow(activeField_);
  inputRow_->setFixedHeight(int(Layout::kSearchFieldInputHeight));
  fieldRow->addWidget(activeLabel_);
  fieldRow->addWidget(inputRow_, 1);

  makeInputRow(clock);

  connectInputs();
  slide_ = new SearchModeLabelSlide(clock, this);
  state_.quickPasteSearchMode.observe(this, [this] {
    // The labels slide to their new places unless the switch asked for no layout motion.
    const QMap<int, QRect> before = SearchModeLabelSlide::frames(this);
    rebuildEntries();
    if (state_.suppressQuickPasteSearchModeLayoutAnimation() || !isVisible()) return;
    layout()->activate();
    entries_->layout()->activate();
    activeField_->layout()->activate();
    slide_->slide(before, SearchModeLabelSlide::easing(false));
  });
}

// The input row: the prompt and the field over each other, clear, back to the first card and
// the recent applications.
void QuickPasteSearchBar::makeInputRow(Clock& clock) {
  auto* inputs = new QHBoxLayout(inputRow_);
  inputs->setContentsMargins(0, 0, 8, 0);
  inputs->setSpacing(8);
  auto* stack = new OverlayStack(inputRow_);
  prompt_ = new SearchPromptView(clock, stack);
  // Where the line edit starts its text, so the placeholder sits where typing begins.
  prompt_->setContentsMargins(kLineEditTextMargin, 0, 0, 0);
  prompt_->setRecentApplicationsShortcut(DefaultShortcut::recentApplications());
  field_ = new QuickPasteSearchField(stack);
  field_->setFont(interfaceFont(15));
  // The panel shows through: a base of no colour, not a style sheet (which would have every
  // paint of the field, one per frame of the prompt under it, go through the style sheet's rules).
  QPalette clear = field_->palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  field_->setPalette(clear);
  particleLayer_ = new SearchDeletionParticleLayer(*emitter_, stack);
  clear_ = new SymbolButton(QStringLiteral("xmark.circle.fill"), 14, inputRow_);
  clear_->setFixedSize(22, 22);
  scrollToFirst_ = new SymbolButton(QStringLiteral("arrow.left.circle"), 14, inputRow_);
  scrollToFirst_->setFixedSize(22, 22);
  const QString scrollToFirstText =
      AppLocalization::currentString(QStringLiteral("回到最左侧卡片"));
  scrollToFirst_->setAccessibleName(scrollToFirstText);
  // A bare arrow says little: resting the pointer on it names what it does.
  HoverHint::attach(*scrollToFirst_, clock, scrollToFirstText, HoverHint::Placement::Below);
  launcher_ = new SymbolButton(QStringLiteral("clock.arrow.circlepath"), 14, inputRow_);
  launcher_->setFixedSize(22, 22);
  launcher_->setAccessibleName(
      AppLocalization::currentString(QStringLiteral("显示最近使用的应用")));
  inputs->addWidget(stack, 1);
  inputs->addWidget(clear_);
  inputs->addWidget(scrollToFirst_);
  inputs->addWidget(launcher_);
}

void QuickPasteSearchBar::connectInputs() {
  connect(clear_, &QAbstractButton::clicked, this, [this] { controller_.clearSearchText(); });
  connect(scrollToFirst_, &QAbstractButton::clicked, this,
          &QuickPasteSearchBar::scrollToFirstCardRequested);
  connect(launcher_, &QAbstractButton::clicked, this,
          &QuickPasteSearchBar::recentApplicationsLauncherClicked);
  connect(field_, &QLineEdit::textChanged, this,
          [this](const QString& text) { state_.searchText.set(text); });
  connect(field_, &QuickPasteSearchField::inputMethodActivity, this, [this] {
    controller_.handleSearchInputMonitoringEvent(
        QuickPasteSearchController::InputEvent::InputMethod);
  });
  connect(field_, &QuickPasteSearchField::focusChanged, this, [this](bool focused) {
    controller_.setSearchFocused(focused);
    controller_.scheduleSearchCompositionStateRefresh();
    refresh();
  });
  controller_.setCompositionProbe([this] { return field_->hasPreedit(); });
  connect(&controller_, &QuickPasteSearchController::stateChanged, this,
          &QuickPasteSearchBar::refresh);
  state_.searchText.observe(this, [this] { textChanged(state_.searchText()); });
}

QuickPasteSearchBar::~QuickPasteSearchBar() {
  // The field loses its focus while the children go: nothing of this bar may hear of it.
  disconnect(field_, nullptr, this, nullptr);
  controller_.setCompositionProbe({});
}

void QuickPasteSearchBar::setSearchModeOrder(const QuickPasteSearchModeOrder& order) {
  order_ = QuickPasteSearchModes::normalizedOrder(order);
  rebuildEntries();
}

void QuickPasteSearchBar::setColors(const QColor& foreground, const QColor& indicator) {
  foreground_ = foreground;
  indicator_ = indicator;
  rebuildEntries();
}

void QuickPasteSearchBar::setScrollToFirstAvailable(bool available) {
  scrollToFirstAvailable_ = available;
  refresh();
}

void QuickPasteSearchBar::setActiveFieldWidth(int width) {
  activeFieldWidth_ = width;
  activeField_->setFixedWidth(width);
}

void QuickPasteSearchBar::setTrailingWidth(int width) {
  trailing_->setFixedWidth(width);
}

void QuickPasteSearchBar::rebuildEntries() {
  const QuickPasteSearchMode mode = state_.quickPasteSearchMode();
  // Moving the field among the buttons must not take the keyboard from it: after a click on
  // another mode the next letters belong to the search.
  const bool fieldHadFocus = field_->hasFocus();
  auto* layout = static_cast<QHBoxLayout*>(entries_->layout());
  while (QLayoutItem* item = layout->takeAt(0)) {
    // A button may be the one whose click asked for this: it goes once the click is done,
    // and out of sight now.
    if (item->widget() && item->widget() != activeField_) {
      item->widget()->hide();
      item->widget()->deleteLater();
    }
    delete item;
  }
  for (QuickPasteSearchMode m : order_) {
    if (m == mode) {
      if (activeField_->parentWidget() != entries_) activeField_->setParent(entries_);
      activeField_->setFixedWidth(activeFieldWidth_);
      layout->addWidget(activeField_);
      activeField_->show();
      continue;
    }
    auto* button = new SearchModeLabel(m, false, entries_);
    button->setColors(foreground_, indicator_);
    connect(button, &QAbstractButton::clicked, this, [this, m] { Q_EMIT searchModeRequested(m); });
    layout->addWidget(button);
  }
  auto* fieldRow = static_cast<QHBoxLayout*>(activeField_->layout());
  if (activeLabel_->mode() != mode) {
    auto* label = new SearchModeLabel(mode, true, activeField_);
    fieldRow->replaceWidget(activeLabel_, label);
    activeLabel_->hide();
    activeLabel_->deleteLater();
    activeLabel_ = label;
  }
  activeLabel_->setColors(foreground_, indicator_);
  if (fieldHadFocus && !field_->hasFocus()) field_->setFocus(Qt::OtherFocusReason);
  field_->setAccessibleName(SearchModeLabel::fieldAccessibleName(mode));
  QPalette palette = field_->palette();
  palette.setColor(QPalette::Text, withOpacity(foreground_, 0.92));
  field_->setPalette(palette);
  prompt_->setColors(withOpacity(foreground_, 0.28), withOpacity(foreground_, 0.48));
  // A new mode starts a fresh cycle of its own messages.
  prompt_->setMessages(promptMessages(mode));
  for (SymbolButton* b : {clear_, scrollToFirst_, launcher_})
    b->setColor(withOpacity(foreground_, 0.38));
  refresh();
}

void QuickPasteSearchBar::textChanged(const QString& text) {
  if (field_->text() != text) field_->setText(text);
  if (const auto removed = SearchDeletionParticles::deletedTail(
          lastText_, text, controller_.isSearchTextComposing()))
    emitter_->emitParticles(
        *removed, particleFont(), withOpacity(foreground_, 0.92),
        kLineEditTextMargin +
            (text.isEmpty() ? 0 : QFontMetricsF(particleFont()).horizontalAdvance(text)));
  lastText_ = text;
  refresh();
}

void QuickPasteSearchBar::refresh() {
  const QuickPasteSearchMode mode = state_.quickPasteSearchMode();
  const bool empty = state_.searchText().isEmpty();
  prompt_->setVisible(empty && !controller_.isSearchTextComposing());
  clear_->setVisible(!empty);
  scrollToFirst_->setVisible(mode == QuickPasteSearchMode::Clipboard && scrollToFirstAvailable_);
  launcher_->setVisible(mode == QuickPasteSearchMode::Application &&
                        !controller_.shouldSuppressRecentApplicationsStripLauncher());
  inputRow_->setLook(foreground_, controller_.isSearchFocused());
}

bool QuickPasteSearchBar::isClearButtonShown() const {
  return !clear_->isHidden();
}
bool QuickPasteSearchBar::isLauncherShown() const {
  return !launcher_->isHidden();
}
bool QuickPasteSearchBar::isScrollToFirstShown() const {
  return !scrollToFirst_->isHidden();
}

} // namespace olvu
