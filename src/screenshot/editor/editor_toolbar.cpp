/*
 * Draws the screenshot editor's toolbar and handles its mouse input: a main bar of tools and
 * actions, an emoji panel and a style row with slider and swatches. There are no child buttons;
 * the rect methods give the geometry to both hitAt and the paint methods, so a click lands on what
 * is drawn. Tools, colours and sizes live in EditorState, while actions go out through onAction.
 * refresh() has to follow a state change that opens or closes a panel, because painting does not
 * resize the widget. A slider drag takes a snapshot on press, applies values on each move and
 * records undo on release.
 */
#include "screenshot/editor/editor_toolbar.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "screenshot/editor/editor_fonts.h"
#include "screenshot/editor/editor_state.h"
#include "ui/symbol_icon.h"
#include "ui/toolbar_hint_tooltip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {

constexpr int kBarHeight = 57;
constexpr int kPanelTop = kBarHeight + 8;
constexpr int kEmojiWidth = 268;
constexpr int kEmojiHeight = 190;
constexpr int kEmojiTile = 34;
constexpr int kEmojiStep = kEmojiTile + 8;
// Ten rows of tiles with nine gaps and 10 of padding at each end: 10 + 340 + 72 + 10 = 432. At six
// tiles a row this has room for 60 emoji; a longer palette needs more rows here to be scrolled
// into view.
constexpr int kEmojiContentHeight = 10 + 10 * kEmojiTile + 9 * 8 + 10;
constexpr int kRowHeight = 64;
constexpr int kToolSide = 37;
constexpr int kActionSide = 35;
constexpr int kToolsLeft = 10;
// Counts 13 tools with 12 gaps of 1 between them, then a margin of 6: 10 + 481 + 12 + 6 = 509.
// Adding a tool means changing the 13 and 12 here and the 529 in mainBarRect().
constexpr int kDividerLeft = kToolsLeft + 13 * kToolSide + 12 + 6;
constexpr int kActionsLeft = kDividerLeft + 1 + 6;
// The style row: [preview 30] [slider 116] swatches of 32, 8 apart, padded 12.
constexpr int kRowPadding = 12;
constexpr int kRowSpacing = 8;
constexpr int kPreviewSide = 30;
constexpr int kSliderWidth = 116;
constexpr int kSwatchSide = 32;
const QColor kSelectionBlue = QColor::fromRgbF(0.24f, 0.55f, 0.95f);

// The index in this list is the swatch index in hitAt() and swatchRect(). rowWidth() assumes eight
// entries, and paintStyleRow() gives the first one its own rim.
const QList<QColor>& editorPalette() {
  static const QList<QColor> colors{QColor(0, 0, 0),      QColor(255, 59, 48),  QColor(255, 149, 0),
                                    QColor(255, 204, 0),  QColor(52, 199, 89),  QColor(0, 122, 255),
                                    QColor(175, 82, 222), QColor(255, 255, 255)};
  return colors;
}

// Text and mosaic have no symbol, because paintMainBar() draws those two itself.
QString toolSymbol(EditorTool tool) {
  switch (tool) {
  case EditorTool::moveSelection:
    return QStringLiteral("arrow.up.and.down.and.arrow.left.and.right");
  case EditorTool::rectangle:
    return QStringLiteral("square");
  case EditorTool::circle:
    return QStringLiteral("circle");
  case EditorTool::arrow:
    return QStringLiteral("arrow.up.right");
  case EditorTool::curvedArrow:
    return QStringLiteral("arrow.turn.up.right");
  case EditorTool::pencil:
    return QStringLiteral("pencil.tip");
  case EditorTool::emoji:
    return QStringLiteral("face.smiling");
  case EditorTool::marker:
    return QStringLiteral("1.circle");
  case EditorTool::colorSampler:
    return QStringLiteral("eyedropper");
  case EditorTool::ruler:
    return QStringLiteral("ruler");
  case EditorTool::magnifier:
    return QStringLiteral("plus.magnifyingglass");
  default:
    return {};
  }
}

QString actionSymbol(EditorToolbarAction action) {
  switch (action) {
  case EditorToolbarAction::undo:
    return QStringLiteral("arrow.uturn.backward");
  case EditorToolbarAction::redo:
    return QStringLiteral("arrow.uturn.forward");
  case EditorToolbarAction::translate:
    return QStringLiteral("textformat.size.larger");
  case EditorToolbarAction::ocr:
    return QStringLiteral("text.viewfinder");
  case EditorToolbarAction::longScreenshot:
    return QStringLiteral("arrow.up.and.down.square");
  case EditorToolbarAction::download:
    return QStringLiteral("arrow.down.circle");
  case EditorToolbarAction::pin:
    return QStringLiteral("pin");
  case EditorToolbarAction::close:
    return QStringLiteral("xmark");
  case EditorToolbarAction::confirm:
    return QStringLiteral("checkmark");
  }
  return {};
}

// The mosaic tool's own glyph: a 3 x 3 checker in two greys, drawn untinted.
void paintMosaicGlyph(QPainter& painter, const QRectF& r) {
  // Cells whose x + y is odd get the lighter grey, so the corners and the centre are dark.
  const double cell = r.width() / 3;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      painter.fillRect(QRectF(r.left() + x * cell, r.top() + y * cell, cell, cell),
                       (x + y) % 2 ? QColor(169, 179, 193) : QColor(90, 100, 114));
}

// Ties the slider to one value of EditorState through member pointers: the field to read, the
// method that sets it and its range. Reading, dragging and painting can then share the same code
// for the different tools.
struct SliderTarget {
  double EditorState::*field;
  void (EditorState::*apply)(double);
  double low;
  double high;
};

// The limits are the same constants the apply methods clamp to, so both ends of the slider can be
// reached. Tools other than text and magnifier fall back to the line width.
SliderTarget sliderTarget(EditorTool tool) {
  if (tool == EditorTool::text)
    return {&EditorState::textSize, &EditorState::applyTextSize, EditorMetrics::kMinTextSize,
            EditorMetrics::kMaxTextSize};
  if (tool == EditorTool::magnifier)
    return {&EditorState::magnifierZoom, &EditorState::applyMagnifierZoom,
            EditorMetrics::kMinMagnifierZoom, EditorMetrics::kMaxMagnifierZoom};
  return {&EditorState::lineWidth, &EditorState::applyLineWidth, EditorMetrics::kMinLineWidth,
          EditorMetrics::kMaxLineWidth};
}

// The marker's style row holds only the palette.
bool showsSlider(EditorTool tool) {
  return tool != EditorTool::marker;
}

} // namespace

QList<EditorToolbarAction> editorToolbarActions(bool canTranslate) {
  using enum EditorToolbarAction;
  QList<EditorToolbarAction> actions{undo, redo,           download, pin,
                                     ocr,  longScreenshot, close,    confirm};
  // Translate goes in directly before OCR, which moves the later actions one place to the right.
  if (canTranslate) actions.insert(actions.indexOf(ocr), translate);
  return actions;
}

// The order here is the order on the bar, since toolRect() places a tool by its index.
QList<EditorTool> editorToolbarTools() {
  using enum EditorTool;
  return {moveSelection, rectangle, circle,       arrow, curvedArrow, pencil, text,
          emoji,         marker,    colorSampler, ruler, magnifier,   mosaic};
}

QString editorToolTitle(EditorTool tool) {
  switch (tool) {
  case EditorTool::moveSelection:
    return AppLocalization::currentString(QStringLiteral("移动选区"));
  case EditorTool::rectangle:
    return AppLocalization::currentString(QStringLiteral("矩形"));
  case EditorTool::circle:
    return AppLocalization::currentString(QStringLiteral("圆形"));
  case EditorTool::arrow:
    return AppLocalization::currentString(QStringLiteral("箭头"));
  case EditorTool::curvedArrow:
    return AppLocalization::currentString(QStringLiteral("曲线箭头"));
  case EditorTool::pencil:
    return AppLocalization::currentString(QStringLiteral("画笔"));
  case EditorTool::text:
    return AppLocalization::currentString(QStringLiteral("文字"));
  case EditorTool::emoji:
    return AppLocalization::currentString(QStringLiteral("表情"));
  case EditorTool::marker:
    return AppLocalization::currentString(QStringLiteral("标注"));
  case EditorTool::colorSampler:
    return AppLocalization::currentString(QStringLiteral("颜色标注"));
  case EditorTool::ruler:
    return AppLocalization::currentString(QStringLiteral("标尺"));
  case EditorTool::magnifier:
    return AppLocalization::currentString(QStringLiteral("放大镜"));
  case EditorTool::mosaic:
    return AppLocalization::currentString(QStringLiteral("马赛克"));
  // No title, which hover() treats as nothing to show.
  case EditorTool::none:
    break;
  }
  return {};
}

QString editorActionTitle(EditorToolbarAction action) {
  switch (action) {
  case EditorToolbarAction::undo:
    return AppLocalization::currentString(QStringLiteral("撤销"));
  case EditorToolbarAction::redo:
    return AppLocalization::currentString(QStringLiteral("重做"));
  case EditorToolbarAction::translate:
    return AppLocalization::currentString(QStringLiteral("翻译"));
  case EditorToolbarAction::ocr:
    return AppLocalization::currentString(QStringLiteral("OCR 识别"));
  case EditorToolbarAction::longScreenshot:
    return AppLocalization::currentString(QStringLiteral("长截图"));
  case EditorToolbarAction::download:
    return AppLocalization::currentString(QStringLiteral("下载保存"));
  case EditorToolbarAction::pin:
    return AppLocalization::currentString(QStringLiteral("钉图"));
  case EditorToolbarAction::close:
    return AppLocalization::currentString(QStringLiteral("取消"));
  case EditorToolbarAction::confirm:
    return AppLocalization::currentString(QStringLiteral("完成截图"));
  }
  return {};
}

EditorToolbar::EditorToolbar(EditorState& state, Clock& clock, QList<EditorToolbarAction> actions,
                             QWidget* parent)
    : QWidget(parent), state_(state), clock_(clock), actions_(std::move(actions)) {
  // Without tracking, move events arrive only while a button is held, and hover() would not run.
  setMouseTracking(true);
  // Leaves the area around the rounded panels transparent.
  setAttribute(Qt::WA_TranslucentBackground);
  // The hint hangs below the main bar, outside this widget when the bar stands alone, so it
  // lives in the editor window beside the toolbar rather than inside it (where it was cut
  // off).
  tooltip_ = new ToolbarHintTooltip(parent ? parent : this);
  tooltip_->hide();
  // Fires once the pointer has rested on a button. A non-empty shownTitle_ means the hint is up,
  // which hover() uses to know whether to hide it.
  hoverTimer_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    shownTitle_ = hoveredTitle_;
    if (shownTitle_.isEmpty()) return;
    tooltip_->setText(shownTitle_);
    // The size has to be settled before the centring below reads the width.
    tooltip_->adjustSize();
    // Under the main bar, centred on the button, above everything else.
    QWidget* host = tooltip_->parentWidget();
    // Without a parent the hint is a child of the toolbar itself, so the point needs no mapping.
    const QPoint below = host == this ? QPoint(hoveredCentreX_, kBarHeight + 8)
                                      : mapTo(host, QPoint(hoveredCentreX_, kBarHeight + 8));
    // Keeps the hint inside the host: a hint 120 wide centred on x = 30 would start at -30 and is
    // moved to 0. If it is wider than the host, the upper limit becomes 0 and it stays at the left
    // edge.
    tooltip_->move(std::clamp(below.x() - tooltip_->width() / 2, 0,
                              std::max(host->width() - tooltip_->width(), 0)),
                   below.y());
    tooltip_->show();
    tooltip_->raise();
  });
  refresh();
}

void EditorToolbar::setDark(bool dark) {
  dark_ = dark;
  update();
}

QWidget& EditorToolbar::tooltip() {
  return *tooltip_;
}

void EditorToolbar::setTranslationActive(bool active) {
  if (translationActive_ == active) return;
  translationActive_ = active;
  update();
}

// The 129 equals kPanelTop + kRowHeight (65 + 64) and the 57 equals kBarHeight; these literals do
// not follow the constants by themselves.
double EditorToolbar::reservedHeight() const {
  return state_.emojiPickerOpen ? 275 : state_.showsStyleRow() ? 129 : 57;
}

// The actions start at 516 and their group is 36 * n + 3 wide, so 529 leaves 10 on the right.
// Eight actions give 529 + 288 = 817.
QRect EditorToolbar::mainBarRect() const {
  return QRect(0, 0, int(529 + 36 * actions_.size()), kBarHeight);
}

QRect EditorToolbar::toolRect(EditorTool tool) const {
  const qsizetype i = editorToolbarTools().indexOf(tool);
  // A tool that is not on the bar gets an empty rectangle, which contains no point and so cannot
  // be hit.
  if (i < 0) return {};
  return QRect(kToolsLeft + int(i) * (kToolSide + 1), (kBarHeight - kToolSide) / 2, kToolSide,
               kToolSide);
}

QRect EditorToolbar::actionRect(EditorToolbarAction action) const {
  const qsizetype i = actions_.indexOf(action);
  if (i < 0) return {};
  // The third action, at index 2, starts at 516 + 2 + 2 * 36 = 590.
  return QRect(kActionsLeft + 2 + int(i) * (kActionSide + 1), (kBarHeight - kActionSide) / 2,
               kActionSide, kActionSide);
}

// With the slider the swatches start at 12 + 30 + 116 + 16 = 174; for a marker they move to the
// left padding at 12.
int EditorToolbar::swatchesLeft() const {
  return showsSlider(state_.effectiveTool())
             ? kRowPadding + kPreviewSide + kSliderWidth + 2 * kRowSpacing
             : kRowPadding;
}

// Comes to 174 + 256 + 56 + 12 = 498 with the slider and 336 without it. The 8 and 7 stand for the
// palette's swatches and the gaps between them.
int EditorToolbar::rowWidth() const {
  return swatchesLeft() + 8 * kSwatchSide + 7 * kRowSpacing + kRowPadding;
}

QRect EditorToolbar::swatchRect(int index) const {
  return QRect(swatchesLeft() + index * (kSwatchSide + kRowSpacing),
               styleRowTop() + (kRowHeight - kSwatchSide) / 2, kSwatchSide, kSwatchSide);
}

QRect EditorToolbar::previewRect() const {
  if (!showsSlider(state_.effectiveTool())) return {};
  return QRect(kRowPadding, styleRowTop() + (kRowHeight - kPreviewSide) / 2, kPreviewSide,
               kPreviewSide);
}

// With the emoji panel open the row moves below it, to 65 + 190 + 8 = 263; otherwise it sits at
// 65.
int EditorToolbar::styleRowTop() const {
  return state_.emojiPickerOpen ? kPanelTop + kEmojiHeight + 8 : kPanelTop;
}

// Six tiles a row. Index 8 is column 2 of row 1, so x = 12 + 84 = 96 and y = 65 + 10 + 42 = 117,
// less the scroll offset. Scrolled tiles can lie outside the panel, so callers must check against
// the panel as well.
QRect EditorToolbar::emojiRect(int index) const {
  return QRect(12 + (index % 6) * kEmojiStep,
               kPanelTop + 10 + (index / 6) * kEmojiStep - emojiScroll_, kEmojiTile, kEmojiTile);
}

void EditorToolbar::wheelEvent(QWheelEvent* event) {
  if (!state_.emojiPickerOpen) return;
  // A usual wheel notch of 120 moves the panel by 30. Turning down gives a negative delta and
  // raises the offset, up to 432 - 190 = 242, where the last row is fully shown.
  emojiScroll_ =
      std::clamp(emojiScroll_ - event->angleDelta().y() / 4, 0, kEmojiContentHeight - kEmojiHeight);
  update();
}

QRect EditorToolbar::sliderRect() const {
  // The empty rectangle for a marker also keeps hitAt() from reporting a slider hit.
  if (!showsSlider(state_.effectiveTool())) return {};
  return QRect(kRowPadding + kPreviewSide + kRowSpacing, styleRowTop() + (kRowHeight - 24) / 2,
               kSliderWidth, 24);
}

void EditorToolbar::refresh() {
  // The style row is the lowest part, so it decides the height when shown: 129 alone, 327 under
  // the emoji panel. The panel alone gives 255 and the bare bar 57.
  const int height = state_.showsStyleRow()   ? styleRowTop() + kRowHeight
                     : state_.emojiPickerOpen ? kPanelTop + kEmojiHeight
                                              : kBarHeight;
  if (size() != QSize(mainBarRect().width(), height)) resize(mainBarRect().width(), height);
  update();
}

// A disabled action is still hit and still shows its title; mousePressEvent() asks here before
// calling onAction.
bool EditorToolbar::isEnabled(EditorToolbarAction action) const {
  if (action == EditorToolbarAction::undo) return state_.history.canUndo();
  if (action == EditorToolbarAction::redo) return state_.history.canRedo();
  return true;
}

EditorToolbar::Hit EditorToolbar::hitAt(const QPoint& p) const {
  Hit hit;
  for (EditorTool tool : editorToolbarTools())
    if (toolRect(tool).contains(p)) hit.tool = tool;
  for (EditorToolbarAction action : actions_)
    if (actionRect(action).contains(p)) hit.action = action;
  // The panel is checked first because tiles scrolled out of it still have rectangles, some of
  // them over the main bar or the style row.
  if (state_.emojiPickerOpen && QRect(0, kPanelTop, kEmojiWidth, kEmojiHeight).contains(p)) {
    for (int i = 0; i < editorEmojiPalette().size(); ++i)
      if (emojiRect(i).contains(p)) hit.emoji = i;
  }
  if (state_.showsStyleRow()) {
    for (int i = 0; i < editorPalette().size(); ++i)
      if (swatchRect(i).contains(p)) hit.swatch = i;
    hit.slider = sliderRect().contains(p);
  }
  return hit;
}

// Emoji, swatches and the slider give an empty title and therefore no hint.
QString EditorToolbar::titleAt(const QPoint& p) const {
  const Hit hit = hitAt(p);
  if (hit.tool) return editorToolTitle(*hit.tool);
  if (hit.action) return editorActionTitle(*hit.action);
  return {};
}

void EditorToolbar::hover(const QPoint& p) {
  const QString title = titleAt(p);
  // Moving within one button keeps the title, so the running delay is not restarted and a visible
  // hint stays.
  if (title == hoveredTitle_) return;
  hoveredTitle_ = title;
  // The pointer's x is only a fallback; over a button its centre replaces it, so the hint does not
  // depend on where the pointer entered.
  hoveredCentreX_ = p.x();
  const Hit hit = hitAt(p);
  if (hit.tool) hoveredCentreX_ = toolRect(*hit.tool).center().x();
  if (hit.action) hoveredCentreX_ = actionRect(*hit.action).center().x();
  // The old delay must end here, or it could fire early for the new button. A visible hint is
  // hidden at once, and the next one waits its full second.
  hoverTimer_->stop();
  if (!shownTitle_.isEmpty()) {
    shownTitle_.clear();
    tooltip_->hide();
  }
  if (!title.isEmpty()) hoverTimer_->start(std::chrono::milliseconds(1000));
}

double EditorToolbar::sliderValue() const {
  return state_.*sliderTarget(state_.effectiveTool()).field;
}

// Turns an x position into a share of the range. The slider spans 116 from x = 50, so x = 108
// gives 0.5, halfway between low and high. Positions past either end are clamped, and the minimum
// width of 1 avoids dividing by zero when the slider is absent.
void EditorToolbar::setSlider(double x) {
  const SliderTarget target = sliderTarget(state_.effectiveTool());
  const double w = std::max(sliderRect().width(), 1);
  const double f = std::clamp((x - sliderRect().left()) / w, 0.0, 1.0);
  (state_.*target.apply)(target.low + f * (target.high - target.low));
}

void EditorToolbar::mousePressEvent(QMouseEvent* event) {
  const Hit hit = hitAt(event->position().toPoint());
  if (hit.slider) {
    draggingSlider_ = true;
    // Taken before the first setSlider(), which already changes the state, so undo returns to the
    // value before the press.
    sliderSnapshot_ = state_.snapshot();
    setSlider(event->position().x());
    return;
  }
  if (hit.emoji) {
    state_.insertEmoji(editorEmojiPalette()[*hit.emoji]);
    return;
  }
  if (hit.swatch) {
    state_.chooseColor(editorPalette()[*hit.swatch]);
    return;
  }
  if (hit.tool) {
    state_.chooseTool(*hit.tool);
    return;
  }
  if (hit.action && isEnabled(*hit.action) && onAction) onAction(*hit.action);
}

void EditorToolbar::mouseMoveEvent(QMouseEvent* event) {
  // A drag goes on when the pointer leaves the slider, and no hints are started meanwhile.
  if (draggingSlider_) {
    setSlider(event->position().x());
    return;
  }
  hover(event->position().toPoint());
}

void EditorToolbar::mouseReleaseEvent(QMouseEvent* event) {
  if (!draggingSlider_) return;
  setSlider(event->position().x());
  draggingSlider_ = false;
  // One drag of the slider is one undo step, recorded only when it changed something.
  if (sliderSnapshot_ && *sliderSnapshot_ != state_.snapshot()) state_.recordUndo(*sliderSnapshot_);
  sliderSnapshot_.reset();
  // setSlider() notified before the undo step was recorded; this second call comes after it, when
  // canUndo() may have changed.
  state_.notify();
}

void EditorToolbar::leaveEvent(QEvent*) {
  // A point outside all the rectangles gives an empty title, which cancels the delay and hides the
  // hint.
  hover(QPoint(-1, -1));
}

// The toolbar's colours in the current appearance.
struct EditorToolbar::Colours {
  QColor shell, secondary, border, neutral, disabled, neutralTint, tile;

  // Built anew on each paint, so setDark() only has to ask for a repaint. The alpha of shell and
  // secondary lets what is behind the panels show through.
  explicit Colours(bool dark)
      : shell(dark ? QColor::fromRgbF(0.10f, 0.11f, 0.13f, 0.88f)
                   : QColor::fromRgbF(1, 1, 1, 0.86f)),
        secondary(dark ? QColor::fromRgbF(0.11f, 0.12f, 0.14f, 0.90f)
                       : QColor::fromRgbF(1, 1, 1, 0.82f)),
        border(dark ? QColor::fromRgbF(1, 1, 1, 0.16f) : QColor::fromRgbF(0, 0, 0, 0.10f)),
        neutral(dark ? QColor::fromRgbF(1, 1, 1, 0.84f) : QColor::fromRgbF(0, 0, 0, 0.82f)),
        disabled(dark ? QColor::fromRgbF(1, 1, 1, 0.28f) : QColor::fromRgbF(0, 0, 0, 0.28f)),
        neutralTint(dark ? QColor::fromRgbF(1, 1, 1, 0.82f) : QColor::fromRgbF(0, 0, 0, 0.80f)),
        tile(dark ? QColor::fromRgbF(1, 1, 1, 0.10f) : QColor::fromRgbF(0, 0, 0, 0.045f)) {}
};

void EditorToolbar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Colours colours(dark_);
  paintMainBar(painter, colours);
  if (state_.emojiPickerOpen) paintEmojiPanel(painter, colours);
  if (!state_.showsStyleRow()) return;
  paintStyleRow(painter, colours);
  const EditorTool effective = state_.effectiveTool();
  if (showsSlider(effective)) paintSlider(painter, colours, effective);
}

void EditorToolbar::paintMainBar(QPainter& painter, const Colours& colours) {
  const double dpr = devicePixelRatioF();
  painter.setPen(QPen(colours.border, 1));
  painter.setBrush(colours.shell);
  // The inset of half a pixel puts the 1 wide outline on whole pixels and keeps it inside the
  // widget.
  painter.drawRoundedRect(QRectF(mainBarRect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);

  for (EditorTool tool : editorToolbarTools()) {
    // Painted 2 smaller on each side than the area that takes clicks.
    const QRect r = toolRect(tool).adjusted(2, 2, -2, -2);
    // The emoji button follows the open picker, not the current tool.
    const bool selected = tool == EditorTool::emoji ? state_.emojiPickerOpen : state_.tool == tool;
    if (selected) {
      painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.34f), 1));
      painter.setBrush(kSelectionBlue);
      painter.drawRoundedRect(QRectF(r), 13, 13);
    }
    const QColor color = selected ? QColor(Qt::white) : colours.neutral;
    if (tool == EditorTool::mosaic) {
      paintMosaicGlyph(painter, QRectF(r.center().x() - 8, r.center().y() - 8, 18, 18));
    } else if (tool == EditorTool::text) {
      QFont font(QStringLiteral("Noto Serif"));
      font.setPixelSize(20);
      font.setWeight(QFont::Light);
      painter.setFont(font);
      painter.setPen(color);
      painter.drawText(r, Qt::AlignCenter, QStringLiteral("T"));
    } else {
      const QPixmap icon = SymbolIcon::pixmap(toolSymbol(tool), QSize(18, 18), color, dpr);
      // The offsets add up to -8, the same as for the mosaic glyph, so both kinds of icon line up.
      painter.drawPixmap(r.center() - QPoint(9, 9) + QPoint(1, 1), icon);
    }
  }
  painter.fillRect(QRect(kDividerLeft, (kBarHeight - 30) / 2, 1, 30),
                   dark_ ? QColor::fromRgbF(1, 1, 1, 0.12f) : QColor::fromRgbF(0, 0, 0, 0.10f));
  // For eight actions this is 4 + 288 - 1 = 291 wide, from 516 to 807, leaving 10 to the bar's
  // right edge.
  const QRectF group(kActionsLeft, (kBarHeight - 43) / 2.0, 4 + 36 * actions_.size() - 1, 43);
  painter.setPen(
      QPen(dark_ ? QColor::fromRgbF(1, 1, 1, 0.12f) : QColor::fromRgbF(0, 0, 0, 0.04f), 1));
  painter.setBrush(colours.tile);
  painter.drawRoundedRect(group, 18, 18);
  for (EditorToolbarAction action : actions_) {
    const QRect r = actionRect(action).adjusted(2, 2, -2, -2);
    // The translate button stays marked while its overlay shows (pressing it then closes it).
    const bool prominent = action == EditorToolbarAction::confirm ||
                           (action == EditorToolbarAction::translate && translationActive_);
    QColor color = isEnabled(action) ? colours.neutral : colours.disabled;
    if (prominent) {
      painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.3f), 1));
      painter.setBrush(action == EditorToolbarAction::confirm ? kSelectionBlue
                                                              : colours.neutralTint);
      painter.drawRoundedRect(QRectF(r), 12, 12);
      color = Qt::white;
    }
    const int side = action == EditorToolbarAction::longScreenshot ? 17 : prominent ? 16 : 15;
    painter.drawPixmap(r.center() - QPoint(side / 2, side / 2) + QPoint(1, 1),
                       SymbolIcon::pixmap(actionSymbol(action), QSize(side, side), color, dpr));
  }
}

void EditorToolbar::paintEmojiPanel(QPainter& painter, const Colours& colours) {
  const QRectF panel(0.5, kPanelTop + 0.5, kEmojiWidth - 1, kEmojiHeight - 1);
  painter.setPen(QPen(colours.border, 1));
  painter.setBrush(colours.secondary);
  painter.drawRoundedRect(panel, 18, 18);
  // The clip cuts partly scrolled tiles at the panel's rounded edge. It has to be undone by
  // restore(), since the style row is painted afterwards with the same painter.
  painter.save();
  QPainterPath clip;
  clip.addRoundedRect(panel, 18, 18);
  painter.setClipPath(clip);
  painter.setFont(EditorFonts::emoji(26));
  for (int i = 0; i < editorEmojiPalette().size(); ++i) {
    const QRect r = emojiRect(i);
    // Skips tiles scrolled fully out of view.
    if (!r.intersects(panel.toRect())) continue;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.tile);
    painter.drawRoundedRect(QRectF(r), 10, 10);
    painter.setPen(colours.neutral);
    painter.drawText(r, Qt::AlignCenter, editorEmojiPalette()[i]);
  }
  // The scroll indicator.
  const double shown = double(kEmojiHeight) / kEmojiContentHeight;
  const double top = double(emojiScroll_) / kEmojiContentHeight;
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.disabled);
  painter.drawRoundedRect(QRectF(kEmojiWidth - 7, kPanelTop + 4 + top * (kEmojiHeight - 8), 3,
                                 shown * (kEmojiHeight - 8)),
                          1.5, 1.5);
  painter.restore();
}

void EditorToolbar::paintStyleRow(QPainter& painter, const Colours& colours) {
  painter.setPen(QPen(colours.border, 1));
  painter.setBrush(colours.secondary);
  painter.drawRoundedRect(QRectF(0.5, styleRowTop() + 0.5, rowWidth() - 1, kRowHeight - 1), 18, 18);
  const QColor swatchFill =
      dark_ ? QColor::fromRgbF(1, 1, 1, 0.14f) : QColor::fromRgbF(1, 1, 1, 0.88f);
  for (int i = 0; i < editorPalette().size(); ++i) {
    const QRectF tile = QRectF(swatchRect(i)).adjusted(3, 3, -3, -3);
    // Compares colours, not indexes, so no swatch is marked when the current colour is not in the
    // palette.
    const bool selected = editorPalette()[i] == state_.color;
    // The first swatch, black, takes its rim from the neutral colour and the others from the
    // border colour, each then weakened by its own factor.
    QColor rim = i == 0 ? colours.neutral : colours.border;
    rim.setAlphaF(rim.alphaF() * (i == 0 ? 0.24f : 0.7f));
    painter.setPen(selected ? QPen(QColor::fromRgbF(0.24f, 0.55f, 0.95f, 0.95f), 2) : QPen(rim, 1));
    painter.setBrush(swatchFill);
    painter.drawRoundedRect(tile, 11, 11);
    painter.setPen(Qt::NoPen);
    painter.setBrush(editorPalette()[i]);
    painter.drawEllipse(QRectF(swatchRect(i)).center(), 8, 8);
  }
}

void EditorToolbar::paintSlider(QPainter& painter, const Colours& colours, EditorTool effective) {
  // The preview: the zoom for a magnifier, else a dot as large as what will be drawn.
  const QRectF preview = previewRect();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.tile);
  painter.drawRoundedRect(preview, 10, 10);
  if (effective == EditorTool::magnifier) {
    QFont font = EditorFonts::text(11, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(colours.neutral);
    painter.drawText(preview, Qt::AlignCenter, QString::asprintf("%.1fx", state_.magnifierZoom));
  } else {
    const double d = state_.sliderPreviewSize();
    painter.setBrush(state_.color);
    // sliderPreviewSize() gives a diameter, while drawEllipse takes radii.
    painter.drawEllipse(preview.center(), d / 2, d / 2);
  }
  // The slider: a track, 18 bars growing to the right lit up to the value, and a knob.
  const SliderTarget target = sliderTarget(effective);
  // Clamped so that a value outside this tool's range still paints the knob and bars within the
  // track.
  const double f = std::clamp((sliderValue() - target.low) / (target.high - target.low), 0.0, 1.0);
  const QRectF s = sliderRect();
  painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.08f));
  painter.drawRoundedRect(QRectF(s.left(), s.center().y() - 9, s.width(), 18), 9, 9);
  // The bars share the width left after 8 of padding on each side: 100 / 18, about 5.6 each.
  const double share = (s.width() - 16) / 18;
  for (int i = 0; i < 18; ++i) {
    // Heights run from 4 to 4 + 0.75 * 17 = 16.75, which stays within the 18 high track.
    const double h = 4 + 0.75 * i;
    const QRectF bar(s.left() + 8 + share * i + share / 2 - 2, s.center().y() - h / 2, 4, h);
    // The first bar is lit even at the lowest value and the last one only at the highest. At f =
    // 0.5 the bars 0 to 8 are lit, since 8 / 17 is below one half and 9 / 17 above it.
    painter.setBrush(f >= i / 17.0 ? state_.color : QColor::fromRgbF(0, 0, 0, 0.16f));
    painter.drawRoundedRect(bar, 2, 2);
  }
  // The knob is 10 wide, so taking off 5 centres it on the value: f = 0.5 gives 53. Near the ends
  // it is held between 0 and 106, so it does not stick out of the track.
  const double knob = std::min(std::max(s.width() * f - 5, 0.0), s.width() - 10);
  painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.08f), 1));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(s.left() + knob, s.center().y() - 5, 10, 10));
}

} // namespace olvu
