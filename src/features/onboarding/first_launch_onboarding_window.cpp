/*
 * Runs the first-launch guide as a fixed-size window. step_ and dark_ are the state behind
 * everything shown: a change writes one of them, then calls refresh(), which updates the footer's
 * controls, the geometry and the accessible name and schedules a repaint. Header, progress bar and
 * page are painted directly on the window, while the footer and the drag regions are child
 * widgets. Finishing goes through the callbacks in env_.
 */
#include "features/onboarding/first_launch_onboarding_window.h"

#include "features/onboarding/onboarding_pages.h"
#include "foundation/app_localization.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"
#include "ui/window_drag_region.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

namespace olvu {
namespace {

// Side margin shared by the header, the page content and the footer, which keeps their edges in
// line.
constexpr int kSide = 54;
// Padding, button height and padding, 80 in total; the margins and minimum button height set in
// the constructor must match.
constexpr int kFooterHeight = 22 + 36 + 22;

// The footer: its fill and the line along its top.
class OnboardingFooter final : public QWidget {
public:
  // Keeps a reference to the window's own flag, so the footer follows a scheme change without
  // being told. The referenced flag must outlive its painting.
  OnboardingFooter(const bool& dark, QWidget* parent) : QWidget(parent), dark_(dark) {}

protected:
  void paintEvent(QPaintEvent*) override {
    const FirstLaunchOnboardingPalette p = FirstLaunchOnboardingPalette::make(dark_);
    QPainter painter(this);
    painter.fillRect(rect(), p.footerFill);
    painter.fillRect(QRect(0, 0, width(), 1), p.footerTopStroke);
  }

private:
  const bool& dark_;
};

} // namespace

// language_ is computed from env_, not from the moved-from parameter, so env_ must be initialised
// first.
FirstLaunchOnboardingWindow::FirstLaunchOnboardingWindow(FirstLaunchOnboardingEnvironment env,
                                                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      env_(std::move(env)),
      language_(FirstLaunchOnboarding::languageCode(env_.preferredLanguages)) {
  setObjectName(QStringLiteral("first-launch-onboarding"));
  // Closing deletes the window, so it must live on the heap and owners must not keep using a plain
  // pointer to it.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(FirstLaunchOnboarding::kWidth, FirstLaunchOnboarding::kHeight);
  setWindowTitle(text(FirstLaunchOnboarding::kWindowTitle));

  headerDrag_ = new WindowDragRegion(this);
  welcomeDrag_ = new WindowDragRegion(this);
  footer_ = new OnboardingFooter(dark_, this);
  auto* row = new QHBoxLayout(footer_);
  row->setContentsMargins(kSide, 22, kSide, 22);
  row->setSpacing(12);
  back_ = new QPushButton(text(QStringLiteral("上一步")), footer_);
  back_->setObjectName(QStringLiteral("onboarding-back"));
  next_ = new QPushButton(footer_);
  next_->setObjectName(QStringLiteral("onboarding-next"));
  for (QPushButton* button : {back_, next_}) {
    // Without focus on the buttons, Return reaches the window's keyPressEvent instead of a button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(36);
    button->setMinimumWidth(110);
    button->setFont(interfaceFont(13, QFont::Medium));
  }
  next_->setDefault(true);
  position_ = new QLabel(footer_);
  position_->setObjectName(QStringLiteral("onboarding-position"));
  position_->setFont(interfaceFont(12, QFont::DemiBold));
  position_->setAlignment(Qt::AlignCenter);
  row->addWidget(back_);
  row->addStretch(1);
  row->addWidget(position_);
  row->addStretch(1);
  row->addWidget(next_);
  connect(back_, &QPushButton::clicked, this, &FirstLaunchOnboardingWindow::goBack);
  connect(next_, &QPushButton::clicked, this, &FirstLaunchOnboardingWindow::goNext);
  // Gives the next button and the counter their first text, and places the child widgets.
  refresh();
}

QString FirstLaunchOnboardingWindow::text(const QString& source) const {
  // Translation comes first, so the shortcut substitution works on the translated text.
  return OnboardingPages::withDisplayedShortcuts(
      AppLocalization::string(source, QLocale(language_)));
}

void FirstLaunchOnboardingWindow::setDark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  refresh();
}

void FirstLaunchOnboardingWindow::goBack() {
  step_ = FirstLaunchOnboarding::back(step_);
  refresh();
  // Emitted after the refresh, so listeners find the window already on the new step.
  Q_EMIT stepChanged(step_);
}

void FirstLaunchOnboardingWindow::goNext() {
  // On the last page the same button and key finish the guide, and no stepChanged follows.
  if (step_ == FirstLaunchOnboardingStep::Done) {
    finish();
    return;
  }
  step_ = FirstLaunchOnboarding::next(step_);
  refresh();
  Q_EMIT stepChanged(step_);
}

void FirstLaunchOnboardingWindow::finish() {
  // Completion is recorded before the settings open. Each callback may be unset, and nothing here
  // closes the window itself.
  if (env_.markCompleted) env_.markCompleted();
  if (env_.openSettings) env_.openSettings(FirstLaunchOnboarding::kFinishDestination);
  if (env_.onFinish) env_.onFinish();
}

void FirstLaunchOnboardingWindow::refresh() {
  const bool last = step_ == FirstLaunchOnboardingStep::Done;
  const FirstLaunchOnboardingPalette p = FirstLaunchOnboardingPalette::make(dark_);
  back_->setEnabled(step_ != FirstLaunchOnboardingStep::Welcome);
  next_->setText(text(last ? QStringLiteral("完成") : QStringLiteral("下一步")));
  const int icon = 12;
  // Icons are tinted pixmaps, so they are made again for the current scheme. The next button's
  // icon stays white because it sits on the accent fill.
  back_->setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("chevron.left"), QSize(icon, icon),
                                          dark_ ? Qt::white : Qt::black, devicePixelRatioF())));
  next_->setIcon(
      QIcon(SymbolIcon::pixmap(last ? QStringLiteral("checkmark") : QStringLiteral("chevron.right"),
                               QSize(icon, icon), Qt::white, devicePixelRatioF())));
  // Reversing the direction puts the icon after the label.
  next_->setLayoutDirection(Qt::RightToLeft);
  const QColor accent = SettingsStyle::accentColor();
  next_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                      "border-radius: 7px; padding: 0 16px; }"
                                      "QPushButton:pressed { background: %2; }")
                           .arg(accent.name(), accent.darker(115).name()));
  // The palette's text and stroke colours are translucent; HexArgb keeps their alpha, which the
  // default name() would drop.
  back_->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                     "border-radius: 7px; padding: 0 16px; }"
                     "QPushButton:disabled { color: %4; }")
          .arg(dark_ ? QStringLiteral("rgba(255,255,255,0.08)") : QStringLiteral("white"),
               p.primaryText.name(QColor::HexArgb), p.cardStroke.name(QColor::HexArgb),
               p.tertiaryText.name(QColor::HexArgb)));
  position_->setText(FirstLaunchOnboarding::positionText(step_));
  QPalette labelPalette = position_->palette();
  labelPalette.setColor(QPalette::WindowText, p.secondaryText);
  position_->setPalette(labelPalette);
  const auto header = FirstLaunchOnboarding::header(step_);
  // The welcome page has no header, so the greeting stands in as its accessible name.
  setAccessibleName(text(QString::fromUtf8(header ? header->title : "欢迎使用Olvu")));
  // The window size is fixed, so a page change brings no resize event of its own, yet the header
  // height differs between pages. The null event means "lay out again".
  resizeEvent(nullptr);
  update();
}

int FirstLaunchOnboardingWindow::headerHeight() const {
  // Top margin, icon, gap, progress bar and gap add up to 103. paintEvent repeats these numbers,
  // so change them together.
  return step_ == FirstLaunchOnboardingStep::Welcome ? 0 : 28 + 42 + 14 + 5 + 14;
}

int FirstLaunchOnboardingWindow::footerTop() const {
  return height() - kFooterHeight;
}

QRectF FirstLaunchOnboardingWindow::contentRect() const {
  const QRectF area(0, headerHeight(), width(), footerTop() - headerHeight());
  if (step_ == FirstLaunchOnboardingStep::Welcome) return area;
  // At 900 by 580 the footer starts at 500, so this leaves a rectangle at (54, 113) measuring 792
  // by 363.
  return area.adjusted(kSide, 10, -kSide, -24);
}

void FirstLaunchOnboardingWindow::resizeEvent(QResizeEvent* event) {
  // Null when refresh() calls directly; the base class must not receive that.
  if (event) QWidget::resizeEvent(event);
  footer_->setGeometry(0, footerTop(), width(), kFooterHeight);
  headerDrag_->setGeometry(0, 0, width(), headerHeight());
  headerDrag_->setVisible(headerHeight() > 0);
  // On the welcome page the whole area above the footer drags the window; on the others just the
  // header does.
  welcomeDrag_->setGeometry(0, 0, width(), footerTop());
  welcomeDrag_->setVisible(step_ == FirstLaunchOnboardingStep::Welcome);
}

void FirstLaunchOnboardingWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const FirstLaunchOnboardingPalette p = FirstLaunchOnboardingPalette::make(dark_);
  OnboardingPages::paintBackground(painter, QRectF(rect()), p);
  if (const auto header = FirstLaunchOnboarding::header(step_)) {
    const QRectF icon(kSide, 28, 42, 42);
    SettingsPaint::fillRounded(painter, icon, 8, p.headerIconFill);
    SettingsPaint::strokeRounded(painter, icon, 8, p.headerIconStroke);
    SettingsPaint::drawSymbol(painter, QString::fromLatin1(header->symbol),
                              icon.adjusted(11, 11, -11, -11), SettingsStyle::accentColor());
    const double x = icon.right() + 12;
    painter.setFont(interfaceFont(11, QFont::DemiBold));
    painter.setPen(p.tertiaryText);
    painter.drawText(QRectF(x, 28, width() - x - kSide, 15), Qt::AlignLeft | Qt::AlignVCenter,
                     text(QString::fromUtf8(header->eyebrow)).toUpper());
    painter.setFont(interfaceFont(23, QFont::DemiBold));
    painter.setPen(p.primaryText);
    painter.drawText(QRectF(x, 28 + 15 + 3, width() - x - kSide, 26),
                     Qt::AlignLeft | Qt::AlignVCenter, text(QString::fromUtf8(header->title)));
    const double barTop = 28 + 42 + 14;
    const double gap = 6;
    // Five bars with four gaps share the width inside the margins: (900 - 108 - 24) / 5 = 153.6
    // each.
    const double capsule = (width() - 2 * kSide - gap * (FirstLaunchOnboarding::kStepCount - 1)) /
                           FirstLaunchOnboarding::kStepCount;
    for (int i = 0; i < FirstLaunchOnboarding::kStepCount; ++i) {
      const QRectF bar(kSide + i * (capsule + gap), barTop, capsule, 5);
      SettingsPaint::fillRounded(painter, bar, 2.5,
                                 i <= FirstLaunchOnboarding::index(step_)
                                     ? SettingsStyle::accentColor()
                                     : p.progressInactiveFill);
    }
  }
  OnboardingPaintContext context{
      p, [this](const QString& key) { return AppLocalization::string(key, QLocale(language_)); }};
  OnboardingPages::paintPage(painter, step_, contentRect(), context);
}

void FirstLaunchOnboardingWindow::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries KeypadModifier, so that one is masked out; with Ctrl, Shift or Alt
  // held the key goes to the base class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & ~Qt::KeypadModifier)) {
    goNext();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FirstLaunchOnboardingWindow::closeEvent(QCloseEvent* event) {
  // Emitted while the window is still whole, ahead of the deletion that closing brings.
  Q_EMIT closed();
  QWidget::closeEvent(event);
}

} // namespace olvu
