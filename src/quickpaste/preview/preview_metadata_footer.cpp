/*
 * Puts a metadata label, which takes the spare width, beside a row holding a titled switch. New
 * lines recompute the fixed height, while showing or hiding the switch row leaves it as it is. A
 * user's flip goes out through the callback; a state set by the host only updates the switch.
 * Clicks, host updates and locale changes each renew the switch's spoken description, so it keeps
 * to the current state and language.
 */
#include "quickpaste/preview/preview_metadata_footer.h"

#include "foundation/app_localization.h"
#include "quickpaste/preview/preview_syntax_highlight_switch.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace olvu {
namespace {

constexpr int kTop = 6;
constexpr int kBottom = 8;
const QColor kSwitchTint(63, 112, 249);

QFont pingFang(int pixelSize, QFont::Weight weight) {
  QFont font(QStringLiteral("PingFang SC"));
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

} // namespace

PreviewMetadataFooter::PreviewMetadataFooter(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(18, kTop, 18, kBottom);
  row->setSpacing(12);
  lines_ = new QLabel(this);
  // Plain text shows a file name that contains markup, such as "<b>", literally; the label's
  // automatic format could render it as rich text.
  lines_->setTextFormat(Qt::PlainText);
  lines_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lines_->setFont(pingFang(12, QFont::Normal));
  row->addWidget(lines_, 1, Qt::AlignTop);
  toggleRow_ = new QWidget(this);
  auto* toggle = new QHBoxLayout(toggleRow_);
  toggle->setContentsMargins(8, 5, 8, 5);
  toggle->setSpacing(8);
  toggleTitle_ = new QLabel(toggleRow_);
  toggleTitle_->setFont(pingFang(13, QFont::DemiBold));
  toggle->addWidget(toggleTitle_);
  switch_ = new PreviewSyntaxHighlightSwitch(toggleRow_);
  switch_->setOnTint(kSwitchTint);
  toggle->addWidget(switch_);
  row->addWidget(toggleRow_, 0, Qt::AlignBottom);
  toggleRow_->hide();
  // Only the user's flips: a state set from outside is no request.
  connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
    // The clicked signal comes after the check state has changed, so the description already reads
    // the new state when the callback runs.
    describeSwitch();
    if (onHighlightToggled) onHighlightToggled(on);
  });
  // Both setters write to the title and the switch or label, so they can run only once those
  // children exist.
  setLocale(QLocale());
  setDark(false);
}

void PreviewMetadataFooter::setLines(const QStringList& lines, bool hasPathLine) {
  setVisible(!lines.isEmpty());
  lines_->setText(lines.join(QLatin1Char('\n')));
  hasPathLine_ = hasPathLine;
  applyHeight();
}

QString PreviewMetadataFooter::text() const {
  return lines_->text();
}

void PreviewMetadataFooter::setHighlightToggle(bool shown, bool on) {
  // setChecked reaches checkStateSet even for an unchanged state, and that ends a running slide.
  // The test lets a refresh caused by the user's own click pass without cutting the animation
  // short.
  if (switch_->isChecked() != on) switch_->setChecked(on);
  toggleRow_->setVisible(shown);
  describeSwitch();
}

void PreviewMetadataFooter::describeSwitch() {
  switch_->setAccessibleDescription(AppLocalization::string(
      switch_->isChecked() ? QStringLiteral("已开启") : QStringLiteral("已关闭"), locale_));
}

bool PreviewMetadataFooter::showsHighlightToggle() const {
  // isHidden reads the row's own flag; isVisible would also be false while the footer or its
  // window is not shown.
  return !toggleRow_->isHidden();
}

void PreviewMetadataFooter::setDark(bool dark) {
  const QString colour = dark ? QStringLiteral("rgba(255,255,255,224)") // 0.88
                              : QStringLiteral("rgba(0,0,0,184)");      // 0.72
  lines_->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
  toggleTitle_->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

// Hides QWidget's non-virtual method of the same name: a call through a QWidget pointer would not
// update these texts.
void PreviewMetadataFooter::setLocale(const QLocale& locale) {
  locale_ = locale;
  toggleTitle_->setText(AppLocalization::string(QStringLiteral("语法高亮"), locale_));
  switch_->setAccessibleName(toggleTitle_->text());
  describeSwitch();
}

// With a path, a 60-pixel label needs 60 + 6 + 8 = 74 and the footer stays at 82; a 70-pixel label
// needs 84 and gets it.
void PreviewMetadataFooter::applyHeight() {
  // The lines decide; the switch row (shorter than either height) never does.
  const int needed = lines_->sizeHint().height() + kTop + kBottom;
  setFixedHeight(std::max(hasPathLine_ ? kHeightWithPath : kHeight, needed));
}

} // namespace olvu
