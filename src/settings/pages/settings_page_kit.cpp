/*
 * Turns source texts, symbol names and bindings into the widgets that settings pages are put
 * together from. Texts are looked up in the interface language at the moment of the call and
 * stored as plain strings, so a page has to rebuild, or set the state again, to show another
 * language. settingsSymbol supplies the drawings for both settingsButton and
 * SettingsPermissionIcon. The badge and the permission icon take their state through setGranted,
 * while the spinner runs its own timer between show and hide. showSettingsConfirmation joins
 * buttons from settingsButton with an overlay and routes their clicks to the caller's callbacks.
 */
#include "settings/pages/settings_page_kit.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/settings_overlays.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/activity_spinner.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace olvu {

// `content` may be null, on the first build or after its widget was deleted elsewhere, and then
// `next` is simply added. `next` must be a different widget from the current content, which is
// scheduled for deletion here.
void replaceSettingsPageContent(QVBoxLayout& layout, QPointer<QWidget>& content, QWidget* next) {
  if (content) {
    layout.removeWidget(content);
    content->hide();
    // Taking the old tree out of the view also keeps findChild from returning an old control: old
    // and new pages use the same object names while the deletion is pending.
    content->setParent(nullptr);
    content->deleteLater();
  }
  content = next;
  layout.addWidget(next);
}

QPixmap settingsSymbol(const QString& name, QSize size, const QColor& colour,
                       qreal devicePixelRatio) {
  static const QHash<QString, QString> nearest{
      {QStringLiteral("app"), QStringLiteral("app.fill")},
  };
  // A drawing under the exact name wins over the table. If "app" has no drawing it becomes
  // "app.fill"; an unknown name that is not in the table is passed on unchanged.
  const QString drawn = SymbolIcon::exists(name) ? name : nearest.value(name, name);
  return SymbolIcon::pixmap(drawn, size, colour, devicePixelRatio);
}

QString settingsText(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

// The switch is returned without a parent, so the caller has to place it. The observer keeps a
// bare pointer to the switch but is registered on `context`, so `context` should not outlive the
// switch.
SettingsSwitch* settingsBoundSwitch(const SettingsBinding<bool>& binding,
                                    const QString& accessibleName, QWidget* context) {
  auto* toggle = new SettingsSwitch(accessibleName);
  toggle->setWriter([binding](bool on) { binding.write(on); });
  binding.observe(context, [toggle, binding] { toggle->setOn(binding.value()); });
  return toggle;
}

QPushButton* settingsButton(const QString& title, const QString& symbol,
                            SettingsButtonStyle style) {
  auto* button = new QPushButton(AppLocalization::currentString(title));
  button->setFont(interfaceFont(12, QFont::Medium));
  button->setCursor(Qt::PointingHandCursor);
  // Stays invalid for Bordered, which marks a button without a colour of its own; the icon tint
  // below depends on that.
  QColor text;
  switch (style) {
  case SettingsButtonStyle::Bordered:
    break;
  case SettingsButtonStyle::Prominent:
    text = Qt::white;
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #476EF8; color: white; border: none;"
                       " border-radius: 6px; padding: 4px 10px; }"
                       " QPushButton:disabled { background: rgba(71,110,248,0.45); }"));
    break;
  case SettingsButtonStyle::Destructive: {
    // Only the text colour is set, so the button keeps the window's light or dark face (a
    // style sheet would draw it in the sheet's own light look).
    text = kSettingsRed;
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, text);
    button->setPalette(palette);
    break;
  }
  case SettingsButtonStyle::ProminentDestructive:
    text = Qt::white;
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #FF3B30; color: white; border: none;"
                       " border-radius: 6px; padding: 4px 10px; }"
                       " QPushButton:disabled { background: rgba(255,59,48,0.45); }"));
    break;
  }
  if (!symbol.isEmpty()) {
    // The icon takes the title's colour: white on the two filled styles, red for Destructive, and
    // the palette's button text for Bordered. The tint is baked into the pixmap, so a later
    // palette change does not recolour it.
    const QColor tint = text.isValid() ? text : button->palette().color(QPalette::ButtonText);
    button->setIcon(QIcon(settingsSymbol(symbol, QSize(13, 13), tint)));
    button->setIconSize(QSize(13, 13));
  }
  return button;
}

// Does no lookup itself, unlike settingsButton: the text is handed to the label as given.
SettingsToneLabel* settingsCaption(const QString& text, SettingsToneLabel::Tone tone) {
  auto* label = new SettingsToneLabel(text, tone);
  label->setFont(interfaceFont(11));
  label->setWordWrap(true);
  return label;
}

// The timer is created idle and is started by showEvent. Its callback captures `this`, which works
// because the spinner owns the timer.
SettingsSpinner::SettingsSpinner(int diameter, QWidget* parent)
    : QWidget(parent), diameter_(diameter) {
  setFixedSize(diameter, diameter);
  timer_ = Clock::system().createTimer(Timer::Mode::Repeating, [this] {
    ++step_;
    update();
  });
}

// Defined here because the header only forward-declares Timer, and unique_ptr needs the complete
// type to delete it.
SettingsSpinner::~SettingsSpinner() = default;

void SettingsSpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = SettingsPaint::secondaryLabel(SettingsPaint::prefersDarkSurfaces(*this));
  ActivitySpinner::paint(painter, QPointF(width() / 2.0, height() / 2.0), diameter_ / 2.0, colour,
                         step_);
}

// step_ is not reset, so after being hidden the spinner goes on from the step where it stopped.
void SettingsSpinner::showEvent(QShowEvent* event) {
  timer_->start(std::chrono::milliseconds(ActivitySpinner::kStepMilliseconds));
  QWidget::showEvent(event);
}

void SettingsSpinner::hideEvent(QHideEvent* event) {
  timer_->stop();
  QWidget::hideEvent(event);
}

SettingsGrantBadge::SettingsGrantBadge(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  dot_ = new QLabel(QStringLiteral("●"));
  dot_->setFont(interfaceFont(8));
  label_ = new QLabel();
  label_->setFont(interfaceFont(11, QFont::Medium));
  layout->addWidget(dot_);
  layout->addWidget(label_);
  // Gives the labels their first text and colours; until then label_ is empty.
  setGranted(false);
}

QString SettingsGrantBadge::text() const {
  return label_->text();
}

// Dot and text get the same colour through WindowText, the palette role a QLabel draws its text
// with.
void SettingsGrantBadge::setGranted(bool granted) {
  granted_ = granted;
  label_->setText(settingsText(granted ? "已授权" : "未授权"));
  const QColor colour = granted ? kSettingsGreen : kSettingsOrange;
  for (QLabel* label : {dot_, label_}) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
  }
}

SettingsPermissionIcon::SettingsPermissionIcon(const QString& symbol, QWidget* parent)
    : QWidget(parent), symbol_(symbol) {
  setFixedSize(34, 34);
}

void SettingsPermissionIcon::setGranted(bool granted) {
  granted_ = granted;
  update();
}

// The 18-pixel symbol is centred in the 34-pixel square: (34 - 18) / 2 = 8, hence the offset (8,
// 8). A change to either size must change the offset too. A null pixmap leaves just the tinted
// plate.
void SettingsPermissionIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor tint = granted_ ? kSettingsGreen : SettingsStyle::accentColor();
  QPainterPath square;
  square.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(square, SettingsStyle::withOpacity(tint, 0.12));
  const QPixmap symbol = settingsSymbol(symbol_, QSize(18, 18), tint, devicePixelRatioF());
  if (!symbol.isNull()) painter.drawPixmap(QPointF(8, 8), symbol);
}

} // namespace olvu

namespace olvu {

// The callbacks are called without a test for emptiness. onConfirm must therefore be callable, and
// so must onCancel whenever there is a cancel button or backdropCancels is set.
SettingsLinearConfirmationOverlay* showSettingsConfirmation(QWidget& anchor,
                                                            const SettingsConfirmationSpec& spec,
                                                            std::function<void()> onCancel,
                                                            std::function<void()> onConfirm) {
  QList<QWidget*> actions;
  QPushButton* cancel = nullptr;
  // An empty cancelTitle removes the button but not the backdrop's route to onCancel, which
  // depends on backdropCancels alone.
  if (!spec.cancelTitle.isEmpty()) {
    cancel = settingsButton(spec.cancelTitle, {});
    cancel->setObjectName(spec.cancelName);
    actions.append(cancel);
  }
  auto* confirm = settingsButton(spec.confirmTitle, {}, spec.confirmStyle);
  confirm->setObjectName(spec.confirmName);
  confirm->setDefault(true);
  actions.append(confirm);
  auto* overlay = new SettingsLinearConfirmationOverlay(anchor, spec.title, spec.message,
                                                        spec.symbol, spec.tint, actions);
  // The overlay is the context of these connections, so they end with it. The lambdas hold copies
  // of the callbacks, which may outlive the caller's own.
  if (cancel) QObject::connect(cancel, &QPushButton::clicked, overlay, [onCancel] { onCancel(); });
  QObject::connect(confirm, &QPushButton::clicked, overlay, [onConfirm] { onConfirm(); });
  if (spec.backdropCancels)
    QObject::connect(overlay, &SettingsLinearPopupOverlay::backdropTapped, overlay,
                     [onCancel] { onCancel(); });
  // Comes after the overlay has received the buttons, because Qt keeps focus per window and a
  // loose button has none to hold it in.
  confirm->setFocus();
  return overlay;
}

} // namespace olvu
