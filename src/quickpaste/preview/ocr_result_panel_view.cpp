/*
 * Shows recognised text as selectable token chips in a glass panel, with buttons to copy all of it
 * or only the chosen tokens. The constructor builds the header, the divider and then either an
 * empty state or the chips with their summary, and applies the appearance last. A change of
 * selection runs refreshSummary(); both copy buttons end in copy(), which hands the text to the
 * callback and reports success through the shared toast state. The panel observes that state and
 * moves its own toast view accordingly.
 */
#include "quickpaste/preview/ocr_result_panel_view.h"

#include "foundation/app_localization.h"
#include "quickpaste/preview/ocr_token_chips_view.h"
#include "quickpaste/preview/ocr_token_selection.h"
#include "quickpaste/preview/preview_glass.h"
#include "quickpaste/preview/preview_toolbar_button.h"
#include "ui/preview_status_toast_state.h"
#include "ui/quick_paste_status_toast.h"
#include "ui/symbol_icon.h"
#include "ui/window_drag_region.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {

namespace {

using namespace std::chrono_literals;

// The palette's accent when it has none of its own.
const QColor kAccent(0x01, 0x80, 0xFF);
constexpr int kHeaderHeight = 30;
constexpr int kToastTop = 14;

} // namespace

OCRResultPanelView::OCRResultPanelView(const QString& ocrText, const Texts& texts, CopyText copy,
                                       PreviewStatusToastState* toast, const QLocale& locale,
                                       QWidget* parent)
    : QWidget(parent), text_(ocrText), tokens_(OCRTokenSelection::tokens(ocrText)),
      copyText_(std::move(copy)), toast_(toast), locale_(locale) {
  installToast();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeHeaderRow(texts));
  // The divider is painted with the glass (a gradient line); this keeps its row.
  divider_ = new QWidget(this);
  divider_->setFixedHeight(1);
  divider_->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(divider_);
  // The two bodies exclude each other. Here no chips, summary or "copy selected" button exist, so
  // refreshSummary(), which uses the latter two unchecked, must not run on this path.
  if (text_.isEmpty()) {
    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 12, 14, 14);
    body->setSpacing(10);
    // Together with the stretch after the title, this centres the symbol and title vertically.
    body->addStretch();
    emptySymbol_ = new QLabel(this);
    emptySymbol_->setAlignment(Qt::AlignCenter);
    body->addWidget(emptySymbol_);
    emptyTitle_ = new QLabel(localized(texts.emptyStateTitle), this);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    QFont emptyFont = emptyTitle_->font();
    emptyFont.setFamily(QStringLiteral("PingFang SC"));
    emptyFont.setPixelSize(14);
    emptyTitle_->setFont(emptyFont);
    body->addWidget(emptyTitle_);
    body->addStretch();
    column->addLayout(body, 1);
    setAppearance(appearance_);
    return;
  }
  addTokenChips(*column);
  // Nothing is chosen yet, so this starts with the button disabled and the summary hidden. It
  // needs the widgets addTokenChips() has just made.
  refreshSummary();
  // Last, because it styles the title, the buttons and the empty state, which must exist by then.
  setAppearance(appearance_);
}

QString OCRResultPanelView::localized(const QString& key) const {
  return AppLocalization::string(key, locale_);
}

// The close button, the title over the window's drag strip and "copy all".
QWidget* OCRResultPanelView::makeHeaderRow(const Texts& texts) {
  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 0, 16, 0);
  header->setSpacing(10);
  auto* close = new PreviewCloseIconButton(this);
  // setAppearance() finds the button by this name; renaming it here alone would leave its dark
  // mode unset.
  close->setObjectName(QStringLiteral("close"));
  close->setAccessibleNameLocale(locale_);
  connect(close, &QAbstractButton::clicked, this, [this] {
    // onClose is looked up at the click, so the owner may set it after construction.
    if (onClose) onClose();
  });
  header->addWidget(close);
  // The title lies over a strip that moves the window: a press on the title drags the panel.
  auto* titleZone = new QWidget(this);
  auto* titleStack = new QGridLayout(titleZone);
  titleStack->setContentsMargins(0, 0, 0, 0);
  dragRegion_ = new WindowDragRegion(titleZone);
  dragRegion_->setFixedHeight(24);
  // Strip and title share one grid cell and so overlap; the title is made later and therefore lies
  // on top.
  titleStack->addWidget(dragRegion_, 0, 0);
  title_ = new QLabel(localized(texts.title), titleZone);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont titleFont = title_->font();
  titleFont.setFamily(QStringLiteral("PingFang SC"));
  titleFont.setPixelSize(15);
  titleFont.setWeight(QFont::DemiBold);
  title_->setFont(titleFont);
  titleStack->addWidget(title_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  header->addWidget(titleZone, 1);
  if (!text_.isEmpty()) {
    auto* copyAllButton = new PreviewToolbarTextButton(localized(QStringLiteral("复制全部")),
                                                       QStringLiteral("copy2"), kAccent, this);
    copyAllButton->setObjectName(QStringLiteral("copyAll"));
    // Buttons in this list get the palette's accent from setAppearance(); kAccent only serves
    // until then.
    textButtons_.append(copyAllButton);
    connect(copyAllButton, &QPushButton::clicked, this, &OCRResultPanelView::copyAll);
    header->addWidget(copyAllButton);
  }
  auto* headerRow = new QWidget(this);
  headerRow->setFixedHeight(kHeaderHeight);
  // Moves the widgets made above with the panel as parent into headerRow, so they are no longer
  // direct children of the panel.
  headerRow->setLayout(header);
  return headerRow;
}

// The recognised text as token chips, with the summary of the chosen ones and their copy.
void OCRResultPanelView::addTokenChips(QVBoxLayout& column) {
  chips_ = new OCRTokenChipsView(this);
  chips_->setTokens(tokens_);
  // Connected after setTokens(), since refreshSummary() needs copySelected_ and summary_, which
  // are made further down. A change reported earlier would reach widgets that do not exist yet.
  chips_->onSelectionChanged = [this] { refreshSummary(); };
  auto* body = new QVBoxLayout;
  body->setContentsMargins(14, 12, 14, 0);
  body->addWidget(chips_);
  // The stretch gives spare height to the chips, while the summary below takes only what its text
  // needs.
  column.addLayout(body, 1);
  auto* summaryRow = new QHBoxLayout;
  summaryRow->setContentsMargins(14, 10, 14, 4);
  summaryRow->addWidget(new QLabel(localized(QStringLiteral("已选内容")), this), 1);
  copySelected_ = new PreviewToolbarTextButton(localized(QStringLiteral("复制所选")),
                                               QStringLiteral("copy2"), kAccent, this);
  copySelected_->setObjectName(QStringLiteral("copySelected"));
  // The cast holds because the object was created as a PreviewToolbarTextButton just above;
  // another button type there would break it.
  textButtons_.append(static_cast<PreviewToolbarTextButton*>(copySelected_));
  connect(copySelected_, &QPushButton::clicked, this, &OCRResultPanelView::copySelected);
  summaryRow->addWidget(copySelected_);
  column.addLayout(summaryRow);
  summary_ = new QLabel(this);
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary_->setContentsMargins(14, 0, 14, 14);
  column.addWidget(summary_);
}

// The confirmation of a copy, over everything at the top of the panel while the state says.
void OCRResultPanelView::installToast() {
  // Without a toast state no view is made, and placeToast() and copy() skip their toast work.
  if (!toast_) return;
  toastView_ = new QuickPasteStatusToast(this);
  // The toast starts 14 pixels down, inside the 30-pixel header row, and would otherwise catch
  // clicks meant for the buttons beneath it.
  toastView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  toastView_->hide();
  // The content is set before placing, as the size hint depends on the message. Raising is needed
  // because widgets made after the toast are stacked above it.
  const auto follow = [this] {
    toastView_->setContent({toast_->message(), toast_->isError()});
    toastView_->setVisible(toast_->isVisible());
    placeToast();
    toastView_->raise();
  };
  toast_->isVisible.observe(this, follow);
  toast_->message.observe(this, follow);
  // Takes over the present state, which the observers would not show until its next change.
  follow();
}

void OCRResultPanelView::placeToast() {
  if (!toastView_) return;
  const QSize size = toastView_->sizeHint();
  // No layout holds the toast, so it is centred by hand: 160 wide in a panel of 400 puts it at x =
  // 120. One wider than the panel gets a negative x and overhangs both sides equally.
  toastView_->setGeometry((width() - size.width()) / 2, kToastTop, size.width(), size.height());
}

void OCRResultPanelView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeToast();
}

void OCRResultPanelView::setAppearance(const OCRResultPanelAppearance& appearance) {
  // Kept for paintEvent(), which draws the glass and divider from it. The constructor passes this
  // very member, so the assignment has to work on itself.
  appearance_ = appearance;
  for (PreviewToolbarTextButton* button : std::as_const(textButtons_))
    button->setTint(appearance.accentColor);
  title_->setStyleSheet(QStringLiteral("color: %1;")
                            .arg((appearance.dark ? QColor::fromRgbF(1, 1, 1, 0.9f)
                                                  : QColor::fromRgbF(0, 0, 0, 0.84f))
                                     .name(QColor::HexArgb)));
  // The search goes through all descendants, which is needed as the button sits inside the header
  // row's widget.
  if (auto* close = findChild<PreviewCloseIconButton*>(QStringLiteral("close")))
    close->setDark(appearance.dark);
  if (emptySymbol_) {
    QColor accent = appearance.accentColor;
    // Scales the accent's own opacity instead of replacing it: an alpha of 0.5 becomes 0.46.
    accent.setAlphaF(float(accent.alphaF() * 0.92));
    // The colour and pixel ratio are baked into the pixmap, so it has to be made anew for each
    // appearance.
    emptySymbol_->setPixmap(SymbolIcon::pixmap(QStringLiteral("text.viewfinder"), QSize(32, 32),
                                               accent, devicePixelRatioF()));
    emptyTitle_->setStyleSheet(QStringLiteral("color: %1;")
                                   .arg(secondaryTextColor(appearance.dark).name(QColor::HexArgb)));
  }
  update();
}

QColor OCRResultPanelView::secondaryTextColor(bool dark) {
  return dark ? QColor::fromRgbF(1, 1, 1, 0.62f) : QColor::fromRgbF(0, 0, 0, 0.56f);
}

// Runs from a white glint at the left through a faint accent in the middle to a nearly invisible
// right end, which is white or black to suit the background.
QLinearGradient OCRResultPanelView::dividerGradient(const QRectF& line, bool dark,
                                                    const QColor& accent) {
  QLinearGradient gradient(line.topLeft(), line.topRight());
  QColor middle = accent;
  middle.setAlphaF(float(accent.alphaF() * 0.16));
  gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.28f));
  gradient.setColorAt(0.5, middle);
  gradient.setColorAt(1,
                      dark ? QColor::fromRgbF(1, 1, 1, 0.08f) : QColor::fromRgbF(0, 0, 0, 0.06f));
  return gradient;
}

void OCRResultPanelView::paintEvent(QPaintEvent*) {
  PreviewGlass glass;
  glass.panelOpacity = std::clamp(appearance_.panelOpacity, 0, 100);
  glass.tintColor = appearance_.panelTintColor;
  glass.cornerRadii = appearance_.cornerRadii;
  glass.glass = appearance_.glass;
  glass.dark = appearance_.dark;
  QPainter painter(this);
  // The glass covers the whole panel, so the divider has to be painted after it.
  glass.paint(painter, rect());
  // divider_ is a direct child of the panel, so its geometry is already in the painter's
  // coordinates. Inset by 14 on each side, the line spans 14 to 386 in a panel 400 wide.
  const QRectF line = QRectF(divider_->geometry()).adjusted(14, 0, -14, 0);
  painter.fillRect(line, dividerGradient(line, appearance_.dark, appearance_.accentColor));
}

QString OCRResultPanelView::summaryText() const {
  // The summary spaces every token apart; the copy joins them by the word rule.
  return chips_
             ? OCRTokenSelection::orderedTokens(tokens_, chips_->selection()).join(QLatin1Char(' '))
             : QString();
}

void OCRResultPanelView::refreshSummary() {
  // Without a selection the summary label is hidden as well as emptied, so its margins take no
  // room.
  const bool any = chips_ && !chips_->selection().isEmpty();
  copySelected_->setEnabled(any);
  summary_->setVisible(any);
  summary_->setText(summaryText());
}

void OCRResultPanelView::copy(const QString& text) {
  // The order matters: empty text never reaches the callback, an unset callback is not called, and
  // a callback that returns false ends here without a confirmation.
  if (text.isEmpty() || !copyText_ || !copyText_(text)) return;
  if (toast_)
    toast_->show(AppLocalization::string(QStringLiteral("已复制到剪贴板"), locale_), false, 2200ms);
}

void OCRResultPanelView::copyAll() {
  // Copies the recognised text as it was passed in, not rebuilt from tokens, so its own spacing
  // and line breaks survive.
  copy(text_);
}

void OCRResultPanelView::copySelected() {
  if (chips_) copy(OCRTokenSelection::orderedText(tokens_, chips_->selection()));
}

} // namespace olvu
