#include "quickpaste/preview/ocr_result_panel_view.h"

#include "foundation/app_localization.h"
#include "quickpaste/panel/preview_status_toast_state.h"
#include "quickpaste/preview/ocr_token_chips_view.h"
#include "quickpaste/preview/ocr_token_selection.h"
#include "quickpaste/preview/preview_glass.h"
#include "quickpaste/preview/preview_toolbar_button.h"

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

} // namespace

OCRResultPanelView::OCRResultPanelView(const QString& ocrText, const Texts& texts, CopyText copy,
                                       PreviewStatusToastState* toast, const QLocale& locale,
                                       QWidget* parent)
    : QWidget(parent), text_(ocrText), tokens_(OCRTokenSelection::tokens(ocrText)),
      copyText_(std::move(copy)), toast_(toast), locale_(locale) {
  auto lookup = [this](const QString& key) { return AppLocalization::string(key, locale_); };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 4, 16, 4);
  header->setSpacing(10);
  auto* close = new PreviewCloseIconButton(this);
  close->setObjectName(QStringLiteral("close"));
  connect(close, &QAbstractButton::clicked, this, [this] {
    if (onClose) onClose();
  });
  header->addWidget(close);
  title_ = new QLabel(lookup(texts.title), this);
  QFont titleFont = title_->font();
  titleFont.setPixelSize(15);
  titleFont.setWeight(QFont::DemiBold);
  title_->setFont(titleFont);
  header->addWidget(title_, 1);
  if (!text_.isEmpty()) {
    auto* copyAllButton = new PreviewToolbarTextButton(lookup(QStringLiteral("复制全部")),
                                                       QStringLiteral("copy2"), kAccent, this);
    copyAllButton->setObjectName(QStringLiteral("copyAll"));
    textButtons_.append(copyAllButton);
    connect(copyAllButton, &QPushButton::clicked, this, &OCRResultPanelView::copyAll);
    header->addWidget(copyAllButton);
  }
  column->addLayout(header);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);
  if (text_.isEmpty()) {
    column->addStretch();
    auto* empty = new QLabel(lookup(texts.emptyStateTitle), this);
    empty->setAlignment(Qt::AlignCenter);
    column->addWidget(empty);
    column->addStretch();
    return;
  }
  chips_ = new OCRTokenChipsView(this);
  chips_->setTokens(tokens_);
  chips_->onSelectionChanged = [this] { refreshSummary(); };
  column->addWidget(chips_, 1);
  auto* summaryRow = new QHBoxLayout;
  summaryRow->setContentsMargins(14, 10, 14, 4);
  summaryRow->addWidget(new QLabel(lookup(QStringLiteral("已选内容")), this), 1);
  copySelected_ = new PreviewToolbarTextButton(lookup(QStringLiteral("复制所选")),
                                               QStringLiteral("copy2"), kAccent, this);
  copySelected_->setObjectName(QStringLiteral("copySelected"));
  textButtons_.append(static_cast<PreviewToolbarTextButton*>(copySelected_));
  connect(copySelected_, &QPushButton::clicked, this, &OCRResultPanelView::copySelected);
  summaryRow->addWidget(copySelected_);
  column->addLayout(summaryRow);
  summary_ = new QLabel(this);
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary_->setContentsMargins(14, 0, 14, 12);
  column->addWidget(summary_);
  refreshSummary();
}

void OCRResultPanelView::setAppearance(const OCRResultPanelAppearance& appearance) {
  appearance_ = appearance;
  for (PreviewToolbarTextButton* button : std::as_const(textButtons_))
    button->setTint(appearance.accentColor);
  title_->setStyleSheet(QStringLiteral("color: %1;")
                            .arg((appearance.dark ? QColor::fromRgbF(1, 1, 1, 0.9f)
                                                  : QColor::fromRgbF(0, 0, 0, 0.84f))
                                     .name(QColor::HexArgb)));
  if (auto* close = findChild<PreviewCloseIconButton*>(QStringLiteral("close")))
    close->setDark(appearance.dark);
  update();
}

void OCRResultPanelView::paintEvent(QPaintEvent*) {
  PreviewGlass glass;
  glass.panelOpacity = std::clamp(appearance_.panelOpacity, 0, 100);
  glass.tintColor = appearance_.panelTintColor;
  glass.cornerRadii = appearance_.cornerRadii;
  glass.glass = appearance_.glass;
  glass.dark = appearance_.dark;
  QPainter painter(this);
  glass.paint(painter, rect());
}

QString OCRResultPanelView::summaryText() const {
  // The summary spaces every token apart; the copy joins them by the word rule.
  return chips_
             ? OCRTokenSelection::orderedTokens(tokens_, chips_->selection()).join(QLatin1Char(' '))
             : QString();
}

void OCRResultPanelView::refreshSummary() {
  const bool any = chips_ && !chips_->selection().isEmpty();
  copySelected_->setEnabled(any);
  summary_->setVisible(any);
  summary_->setText(summaryText());
}

void OCRResultPanelView::copy(const QString& text) {
  if (text.isEmpty() || !copyText_ || !copyText_(text)) return;
  if (toast_)
    toast_->show(AppLocalization::string(QStringLiteral("已复制到剪贴板"), locale_), false, 2200ms);
}

void OCRResultPanelView::copyAll() {
  copy(text_);
}

void OCRResultPanelView::copySelected() {
  if (chips_) copy(OCRTokenSelection::orderedText(tokens_, chips_->selection()));
}

} // namespace olvu
