/*
 * Draws and drives the tool buttons at the right end of the top bar. Clicks run the callbacks in
 * Actions, after closing the recent-applications drawer. Hover reports come through one
 * ToolbarHoverIntent per button and end in setHovered, which stores the single hovered tool,
 * redraws and signals that tooltip() has a new answer. setPaused swaps the fifth slot between its
 * two roles, starts or stops the ticker and lays the row out again.
 */
#include "quickpaste/searchbar/quick_paste_tools_strip.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "model/default_shortcuts.h"
#include "model/hot_key_option.h"
#include "platform/key_modifier_mapping.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"
#include "ui/toolbar_hover_intent.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <array>

namespace olvu {

using namespace std::chrono_literals;
namespace Layout = QuickPasteTopBarLayout;
using Action = QuickPasteToolbarAction;

// One 40-point tool: an artwork (its own colours, 22 points, at 0.8) or a symbol, scaled up
// a little and lifted while hovered.
class ToolButtonView final : public QAbstractButton {
public:
  ToolButtonView(Action action, QWidget* parent) : QAbstractButton(parent), action_(action) {
    setFixedSize(int(Layout::kToolbarButtonSize), int(Layout::kToolbarButtonSize));
    // A click on a tool leaves the keyboard focus where it is, for example in a text field.
    setFocusPolicy(Qt::NoFocus);
  }
  Action action() const { return action_; }
  void setArtwork(const QString& path) {
    artwork_ = path;
    // Read once: a summons paints every tool, and parsing the file each time was most of it.
    renderer_.load(path);
    update();
  }
  void setSymbol(const QString& name, const QColor& color, double scale) {
    // paintEvent draws the symbol only while the artwork path is empty.
    artwork_.clear();
    symbol_ = name;
    symbolColor_ = color;
    hoverScale_ = scale;
    update();
  }
  void setHovered(bool hovered) {
    hovered_ = hovered;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = hovered_ ? (artwork_.isEmpty() ? hoverScale_ : 1.06) : 1.0;
    // The origin moves to the button's middle, so scaling grows the picture evenly and the
    // rectangles below are centred on zero. The lift comes before the scale and so stays one full
    // point; only artwork gets it.
    painter.translate(width() / 2.0, height() / 2.0 - (hovered_ && !artwork_.isEmpty() ? 1 : 0));
    painter.scale(scale, scale);
    if (!artwork_.isEmpty()) {
      painter.setOpacity(0.8);
      renderer_.render(&painter, QRectF(-11, -11, 22, 22));
      return;
    }
    const QPixmap symbol =
        SymbolIcon::pixmap(symbol_, QSize(20, 20), symbolColor_, devicePixelRatioF());
    painter.drawPixmap(QRectF(-10, -10, 20, 20), symbol, QRectF(symbol.rect()));
  }

private:
  Action action_;
  QString artwork_;
  QSvgRenderer renderer_;
  QString symbol_;
  QColor symbolColor_;
  double hoverScale_ = 1.06;
  bool hovered_ = false;
};

namespace {

// tools_ is filled in this order while button() and tooltip() index by the enum value, so each
// tool's value has to equal its position here.
constexpr std::array kPrimary{Action::FullscreenBrowser, Action::Stack, Action::Screenshot,
                              Action::Calculator};

QString artworkPath(Action action) {
  switch (action) {
  case Action::FullscreenBrowser:
    return QStringLiteral(":/icons/toolbar/fullcopy.svg");
  case Action::Stack:
    return QStringLiteral(":/icons/toolbar/stack.svg");
  case Action::Screenshot:
    return QStringLiteral(":/icons/toolbar/camera.svg");
  case Action::Calculator:
    return QStringLiteral(":/icons/toolbar/pen.svg");
  case Action::PauseRecording:
    break;
  }
  return {};
}

} // namespace

QuickPasteToolsStrip::QuickPasteToolsStrip(Clock& clock, Actions actions, QWidget* parent)
    : QWidget(parent), clock_(clock), actions_(std::move(actions)),
      ticker_(clock.createTimer(Timer::Mode::Repeating, [this] { tick(); })),
      fifth_(new ToolButtonView(Action::PauseRecording, this)), status_(new QLabel(this)) {
  setFixedHeight(int(Layout::kTopBarHeight));
  for (Action a : kPrimary) {
    auto* button = new ToolButtonView(a, this);
    button->setArtwork(artworkPath(a));
    button->setAccessibleName(helpText(a, false));
    connect(button, &QAbstractButton::clicked, this, [this, a] {
      // A callback in Actions may be left empty, and calling an empty std::function throws, hence
      // the checks.
      if (actions_.closeRecentAppsDrawer) actions_.closeRecentAppsDrawer();
      if (actions_.perform) actions_.perform(a);
    });
    tools_ << button;
  }
  connect(fifth_, &QAbstractButton::clicked, this, [this] {
    if (actions_.closeRecentAppsDrawer) actions_.closeRecentAppsDrawer();
    if (paused_) {
      if (actions_.resume) actions_.resume();
    } else if (actions_.openOverflowMenu) {
      actions_.openOverflowMenu();
    }
  });
  for (ToolButtonView* b : allButtons()) {
    const Action a = b->action();
    hoverIntents_ << new ToolbarHoverIntent(*b, clock_, 1s,
                                            [this, a](bool on) { setHovered(a, on); });
  }
  QFont statusFont = interfaceFont(13, QFont::DemiBold);
  statusFont.setStyleHint(QFont::Monospace);
  status_->setFont(statusFont);
  status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette palette = status_->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.88f, 0.18f, 0.16f));
  status_->setPalette(palette);
  setIconColors(QColor(60, 60, 60), QColor(20, 20, 20), QColor(0x01, 0x80, 0xFF));
  // Recording is the starting state; this call also hides the status, gives the fifth button its
  // accessible name and places the children.
  setPaused(false, {});
}

QuickPasteToolsStrip::~QuickPasteToolsStrip() {
  // The buttons hide as the strip goes: their hover reports must not reach it.
  qDeleteAll(hoverIntents_);
}

QList<ToolButtonView*> QuickPasteToolsStrip::allButtons() const {
  QList<ToolButtonView*> all = tools_;
  all << fifth_;
  return all;
}

QString QuickPasteToolsStrip::helpText(Action action, bool paused) {
  switch (action) {
  case Action::FullscreenBrowser:
    return AppLocalization::currentString(QStringLiteral("全屏剪贴板"));
  case Action::Stack:
    return AppLocalization::currentString(QStringLiteral("粘贴栏"));
  case Action::Screenshot:
    return AppLocalization::currentString(QStringLiteral("截图"));
  // The Calculator action is the note tool: it has the pen artwork, this title and the default
  // shortcut for notes.
  case Action::Calculator:
    return AppLocalization::currentString(QStringLiteral("便笺"));
  case Action::PauseRecording:
    return AppLocalization::currentString(paused ? QStringLiteral("恢复记录")
                                                 : QStringLiteral("暂停记录"));
  }
  return {};
}

// Text that HotKeyOption cannot parse gives the tool's default; the fifth slot has no default and
// then gives an empty string.
QString QuickPasteToolsStrip::shortcutLabel(Action action, const QString& stored) {
  if (const auto option = HotKeyOption::parse(stored)) return option->label;
  switch (action) {
  case Action::FullscreenBrowser:
    return DefaultShortcut::fullscreenClipboard();
  case Action::Stack:
    return DefaultShortcut::stack();
  case Action::Screenshot:
    return DefaultShortcut::screenshot();
  case Action::Calculator:
    return DefaultShortcut::note();
  case Action::PauseRecording:
    break;
  }
  return {};
}

void QuickPasteToolsStrip::setShortcuts(const QStringList& stored) {
  shortcuts_ = stored;
}

// Chooses the fifth slot's symbol as well as its colour, so setPaused and setHovered call it with
// the stored colours to refresh the slot. The arguments may therefore be the members themselves.
void QuickPasteToolsStrip::setIconColors(const QColor& idle, const QColor& hover,
                                         const QColor& emphasized) {
  const bool hovered = hovered_ == Action::PauseRecording;
  if (paused_)
    fifth_->setSymbol(QStringLiteral("xmark"), hovered ? hover : emphasized, 1.06);
  else
    fifth_->setSymbol(QStringLiteral("ellipsis"), hovered ? hover : idle, 1.03);
  idle_ = idle;
  hover_ = hover;
  emphasized_ = emphasized;
}

void QuickPasteToolsStrip::setPaused(bool paused, RemainingText remaining) {
  // Both fields are set before the calls below, because setIconColors, tick and relayout read
  // them.
  paused_ = paused;
  remaining_ = std::move(remaining);
  fifth_->setAccessibleName(helpText(Action::PauseRecording, paused));
  status_->setVisible(paused);
  setIconColors(idle_, hover_, emphasized_);
  if (paused) {
    // Without this the label would keep its old text until the ticker first fires.
    tick();
    ticker_->start(1s);
  } else {
    ticker_->stop();
  }
  relayout();
}

void QuickPasteToolsStrip::tick() {
  status_->setText(pauseStatusText());
}

QString QuickPasteToolsStrip::pauseStatusText() const {
  if (!paused_) return {};
  // The fixed text below covers two cases: no callback at all, and a callback that returns
  // nothing.
  if (remaining_)
    if (const auto text = remaining_(clock_.now())) return *text;
  return AppLocalization::currentString(QStringLiteral("已暂停记录"));
}

std::optional<QuickPasteToolbarTooltipContent> QuickPasteToolsStrip::tooltip() const {
  // While recording runs the fifth slot opens a menu and has no tooltip; while paused it shows the
  // resume title, without a shortcut.
  if (!hovered_ || (*hovered_ == Action::PauseRecording && !paused_)) return std::nullopt;
  QuickPasteToolbarTooltipContent content;
  content.title = helpText(*hovered_, paused_);
  if (*hovered_ != Action::PauseRecording) {
    // The stored list may be shorter than the row: with two entries, index 2 passes an empty
    // string, and shortcutLabel falls back to the default.
    const int index = int(*hovered_);
    // The global shortcut as the desktop names its keys ("Ctrl+Alt+D").
    content.shortcut = shortcutDisplayText(
        shortcutLabel(*hovered_, index < shortcuts_.size() ? shortcuts_[index] : QString()),
        KeyMappingContext::Global);
  }
  return content;
}

QWidget* QuickPasteToolsStrip::button(Action action) const {
  if (action == Action::PauseRecording) return fifth_;
  return tools_[int(action)];
}

// A leave report counts only for the tool that is hovered now. If Screenshot's enter arrives
// before Stack's leave, the late leave is ignored: hovered_ stays Screenshot and nothing is
// signalled.
void QuickPasteToolsStrip::setHovered(Action action, bool hovered) {
  if (hovered)
    hovered_ = action;
  else if (hovered_ == action)
    hovered_.reset();
  else
    return;
  for (ToolButtonView* b : allButtons())
    b->setHovered(hovered_ == b->action());
  setIconColors(idle_, hover_, emphasized_);
  Q_EMIT hoveredActionChanged();
}

void QuickPasteToolsStrip::mousePressEvent(QMouseEvent* event) {
  // A tap on the strip's empty part only closes the recent-applications drawer.
  if (actions_.closeRecentAppsDrawer) actions_.closeRecentAppsDrawer();
  event->accept();
}

void QuickPasteToolsStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// At width 400 while recording runs, the fifth slot is at 360, the 38 points of gap and inset lead
// to 322, and the tools land at 282, 228, 174 and 120. While paused, the status takes 274 to 350
// and the tools move 86 points left, to 196, 142, 88 and 34. The spacing must agree with
// toolbarButtonsWidth, which reserves the room.
void QuickPasteToolsStrip::relayout() {
  // From the trailing edge: the fifth slot, the status column, the fixed gap, the tools.
  const int b = int(Layout::kToolbarButtonSize);
  const int y = (height() - b) / 2;
  int x = width() - b;
  fifth_->move(x, y);
  if (paused_) {
    x -= int(Layout::kPauseCountdownSpacing + Layout::kPauseStatusWidth);
    status_->setGeometry(x, 0, int(Layout::kPauseStatusWidth), height());
  }
  x -= int(Layout::kPauseButtonGroupGap + Layout::kPrimaryGroupTrailingInset);
  for (qsizetype i = tools_.size() - 1; i >= 0; --i) {
    x -= b;
    tools_[i]->move(x, y);
    x -= int(Layout::kToolbarButtonSpacing);
  }
}

} // namespace olvu
