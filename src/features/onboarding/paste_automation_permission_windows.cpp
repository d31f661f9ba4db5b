/*
 * Builds two top-level windows about the permission to paste into other applications, on a shared
 * base that paints the gradient, answers Return and reports how the window was closed. Each
 * constructor lays out its widgets, moves the caller's callbacks into a shared block and connects
 * its buttons to closures that hold that block. A button leaves through closeForAction, which sets
 * a flag that closeEvent reads, so a button runs the closed callback and then its own action,
 * while a plain close runs cancel and then closed. The windows delete themselves on closing, so
 * they have to be created on the heap.
 */
#include "features/onboarding/paste_automation_permission_windows.h"

#include "foundation/app_localization.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"
#include "ui/olvu_app_icon.h"
#include "ui/symbol_icon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {
namespace {

// The key is the Chinese source text itself, written as a UTF-8 literal, hence fromUtf8.
QString localized(const char* key) {
  return AppLocalization::currentString(QString::fromUtf8(key));
}

// A default-constructed QColor is invalid, so a caller that names no colour gets the WindowText
// colour inherited from the window's palette.
QLabel* label(const QString& text, double size, QFont::Weight weight, QWidget* parent,
              const QColor& colour = QColor()) {
  auto* l = new QLabel(text, parent);
  l->setFont(interfaceFont(size, weight));
  l->setAlignment(Qt::AlignCenter);
  l->setWordWrap(true);
  if (colour.isValid()) {
    // Changes a copy of the label's palette, so the other roles stay as they were and only this
    // label is affected.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
  }
  return l;
}

// Looks like a text link but stays a push button, so click handling works as for the others. The
// accent colour is written into the style sheet once, when the button is made.
QPushButton* linkButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(interfaceFont(12));
  b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding: 0; }")
                       .arg(SettingsStyle::accentColor().name()));
  return b;
}

// The fixed size keeps the layout steady even when the icon yields a pixmap smaller than asked
// for. A label with only a pixmap has no text for a screen reader, hence the accessible name.
QLabel* appIcon(int side, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setFixedSize(side, side);
  l->setPixmap(olvuAppIcon().pixmap(side, side));
  l->setAccessibleName(QStringLiteral("Olvu"));
  return l;
}

// Gives the colour in the #rrggbb form that style sheets accept; an alpha value would be dropped.
QString accent() {
  return SettingsStyle::accentColor().name();
}

} // namespace

// Paints three gradients over the same rectangle, and their order matters: the first is the base,
// and the next two are translucent tints that would be covered if it came later. The caller's
// colour enters only at the 0.66 stop of the base, so the top and bottom edges look the same for
// every caller.
void paintPasteAutomationPermissionPanelBackground(QPainter& painter, const QRect& rect,
                                                   const QColor& windowColour) {
  QLinearGradient first(rect.topLeft(), rect.bottomLeft());
  first.setColorAt(0, QColor::fromRgbF(0.91f, 0.98f, 1.0f));
  first.setColorAt(0.34, QColor::fromRgbF(0.97f, 0.995f, 1.0f));
  first.setColorAt(0.66, windowColour);
  first.setColorAt(1, QColor::fromRgbF(0.94f, 0.96f, 1.0f));
  painter.fillRect(rect, first);
  // Runs corner to corner, with a blue tint at the top left and a fainter one at the bottom right
  // that both fade to nothing in the middle.
  QLinearGradient second(rect.topLeft(), rect.bottomRight());
  second.setColorAt(0, QColor::fromRgbF(0.1f, 0.7f, 1.0f, 0.09f));
  second.setColorAt(0.5, Qt::transparent);
  second.setColorAt(1, QColor::fromRgbF(0.18f, 0.38f, 0.88f, 0.05f));
  painter.fillRect(rect, second);
  // A white sheen that weakens from 0.58 at the top through 0.2 halfway to nothing at the bottom.
  QLinearGradient third(rect.topLeft(), rect.bottomLeft());
  third.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.58f));
  third.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.2f));
  third.setColorAt(1, Qt::transparent);
  painter.fillRect(rect, third);
}

PasteAutomationPermissionWindow::PasteAutomationPermissionWindow(QSize size,
                                                                 const QString& titleKey)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint) {
  // Qt schedules the deletion once a close is accepted, so a caller that keeps a pointer needs a
  // guarded one such as QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(size);
  setWindowTitle(AppLocalization::currentString(titleKey));
  // The gradient is a light one: the texts keep the light scheme's colours.
  QPalette light = palette();
  light.setColor(QPalette::Window, QColor(246, 247, 250));
  light.setColor(QPalette::WindowText, QColor(30, 30, 34));
  // Runs before a derived constructor adds its children, which then inherit these colours.
  setPalette(light);
}

// Used by the buttons of both windows. The action runs last, after the closed callback, when the
// window is already hidden and due for deletion, so it should not rely on the window or its
// widgets.
void PasteAutomationPermissionWindow::closeForAction(const std::function<void()>& action) {
  // Has to be set before close(), because closeEvent runs inside that call and would otherwise
  // report a cancel.
  closesAfterAction_ = true;
  close();
  if (action) action();
}

// Reports the close to the owner: first the cancel, unless a button started the close, then the
// closed callback.
void PasteAutomationPermissionWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A second close event can arrive before the deferred deletion; the flag keeps both callbacks to
  // one run.
  if (closed_) return;
  closed_ = true;
  if (!closesAfterAction_ && onCancel_) onCancel_();
  if (onClosed_) onClosed_();
}

void PasteAutomationPermissionWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Passes the same light colour as the palette's Window role, so the background does not follow a
  // dark system scheme.
  paintPasteAutomationPermissionPanelBackground(painter, rect(), QColor(246, 247, 250));
}

// Key events that a focused child ignores travel up to this window, so Return can work while the
// check box has the focus. click() takes the same path as a mouse click and does nothing on a
// disabled button.
void PasteAutomationPermissionWindow::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && defaultButton_) {
    defaultButton_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Lays out icons, texts, two buttons, the check box and the restart link from top to bottom, then
// wires the callbacks. The base constructor has already set the size, title and palette.
PasteAutomationPermissionPromptWindow::PasteAutomationPermissionPromptWindow(
    const QString& targetName, Callbacks callbacks)
    : PasteAutomationPermissionWindow(QSize(456, 410), QStringLiteral("启用无障碍访问")) {
  setObjectName(QStringLiteral("paste-automation-permission-prompt"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(28, 34, 28, 28);
  column->setSpacing(22);
  auto* icons = new QHBoxLayout();
  icons->setSpacing(18);
  // Equal stretches at both ends of the row keep the three icons centred.
  icons->addStretch(1);
  icons->addWidget(appIcon(64, this));
  auto* arrow = new QLabel(this);
  arrow->setPixmap(SymbolIcon::pixmap(QStringLiteral("chevron.right"), QSize(22, 22),
                                      QColor(120, 124, 134), devicePixelRatioF()));
  icons->addWidget(arrow);
  auto* target = new QLabel(this);
  // A 56 symbol in a 64 box leaves 4 on each side and lines up with the app icon across the arrow.
  target->setFixedSize(64, 64);
  target->setPixmap(SymbolIcon::pixmap(QStringLiteral("app.fill"), QSize(56, 56),
                                       QColor(120, 124, 134), devicePixelRatioF()));
  target->setAlignment(Qt::AlignCenter);
  // The target's name is given only to assistive technology; the visible symbol and texts are the
  // same for every target.
  target->setAccessibleName(targetName);
  icons->addWidget(target);
  icons->addStretch(1);
  column->addLayout(icons);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(9);
  texts->addWidget(label(localized("你想将Olvu中的内容粘贴到应用中吗？"), 20, QFont::Bold, this));
  texts->addWidget(label(localized("Olvu需要访问辅助功能权限，才能执行粘贴动作。"), 13,
                         QFont::Normal, this, QColor(90, 94, 104)));
  column->addLayout(texts);
  enable_ = new QPushButton(localized("启用无障碍访问"), this);
  copy_ = new QPushButton(localized("仅复制到剪贴板"), this);
  for (QPushButton* b : {enable_, copy_}) {
    b->setMinimumHeight(34);
    b->setFont(interfaceFont(13, QFont::Medium));
    // Without focus a button cannot take the keyboard, so Return keeps going to the default button
    // through keyPressEvent.
    b->setFocusPolicy(Qt::NoFocus);
    column->addWidget(b);
  }
  enable_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                        " border-radius: 7px; }")
                             .arg(accent()));
  defaultButton_ = enable_;
  suppress_ = new QCheckBox(localized("以后不再提醒"), this);
  suppress_->setFont(interfaceFont(12));
  column->addWidget(suppress_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  auto* hint = new QHBoxLayout();
  hint->setSpacing(4);
  // With a stretch only in front, the hint and its link sit at the trailing edge of the row.
  hint->addStretch(1);
  hint->addWidget(
      label(localized("如已授权，请点击"), 12, QFont::Normal, this, QColor(90, 94, 104)));
  restart_ = linkButton(localized("重启Olvu"), this);
  hint->addWidget(restart_);
  column->addLayout(hint);

  // One heap copy of the callbacks is shared by all closures, so an action can still reach its
  // callback without going through the window.
  auto shared = std::make_shared<Callbacks>(std::move(callbacks));
  // May use the check box through this, because cancel runs inside closeEvent, while the window
  // and its children still exist.
  setOnCancel([this, shared] {
    if (shared->onCancel) shared->onCancel(suppress_->isChecked());
  });
  setOnClosed([shared] {
    if (shared->onClosed) shared->onClosed();
  });
  connect(enable_, &QPushButton::clicked, this, [this, shared] {
    // Reads the box before closing and carries the value along, so the action needs no widget
    // afterwards.
    const bool box = suppress_->isChecked();
    closeForAction([shared, box] {
      if (shared->onEnable) shared->onEnable(box);
    });
  });
  connect(copy_, &QPushButton::clicked, this, [this, shared] {
    const bool box = suppress_->isChecked();
    closeForAction([shared, box] {
      if (shared->onCopy) shared->onCopy(box);
    });
  });
  // A restart does not report the check box; its state is dropped on this path.
  connect(restart_, &QAbstractButton::clicked, this, [this, shared] {
    closeForAction([shared] {
      if (shared->onRestart) shared->onRestart();
    });
  });
}

// Stacks the app tile, title, description, explanatory panel, button and restart line in a fixed
// 620 by 620 window, so longer translations have to find their room inside it.
PasteAutomationPermissionGuideWindow::PasteAutomationPermissionGuideWindow(Callbacks callbacks)
    : PasteAutomationPermissionWindow(QSize(620, 620), QStringLiteral("粘贴到任何应用中")) {
  setObjectName(QStringLiteral("paste-automation-permission-guide"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(34, 16, 34, 16);
  column->setSpacing(14);
  auto* tile = new QLabel(this);
  // A 72 icon centred in a 92 tile leaves a white rim of 10 on each side.
  tile->setFixedSize(92, 92);
  tile->setAlignment(Qt::AlignCenter);
  tile->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.96); border-radius: 22px;"));
  tile->setPixmap(olvuAppIcon().pixmap(72, 72));
  tile->setAccessibleName(QStringLiteral("Olvu"));
  column->addWidget(tile, 0, Qt::AlignHCenter);
  column->addWidget(label(localized("粘贴到任何应用中"), 27, QFont::Bold, this));
  QLabel* description = label(
      localized("为了获得更好的体验并粘贴到其他应用程序中，请在系统设置中允许Olvu访问您的Mac的辅助"
                "功能。"),
      14.5, QFont::Normal, this, QColor(90, 94, 104));
  // Its full width and every line it wraps to: a centred label would get its guessed size-hint
  // width and the height of the row's width, and show only a middle line.
  constexpr int kDescriptionWidth = 500;
  // heightForWidth answers for the text, font and wrapping that label() has already set, so a
  // later change to any of them would leave this height wrong.
  description->setFixedSize(kDescriptionWidth, description->heightForWidth(kDescriptionWidth));
  column->addWidget(description, 0, Qt::AlignHCenter);
  auto* picture = new QLabel(this);
  // The picture gives up height when a language's words need more lines than the Chinese.
  picture->setFixedWidth(540);
  // The range lets the layout take up to 274 - 140 = 134 from this panel before other rows are
  // squeezed.
  picture->setMinimumHeight(140);
  picture->setMaximumHeight(274);
  picture->setAccessibleName(localized("辅助功能"));
  picture->setAlignment(Qt::AlignCenter);
  picture->setWordWrap(true);
  picture->setFont(interfaceFont(13));
  picture->setText(localized("Olvu 通过 X11 的 XTEST 扩展向其他应用发送粘贴按键。"));
  // Border and padding take 25 on each side, so the text wraps within 540 - 50 = 490.
  picture->setStyleSheet(QStringLiteral("background: white; border-radius: 18px; border: 1px solid "
                                        "rgba(0,0,0,0.1); color: #5a5e68; padding: 24px;"));
  column->addWidget(picture, 0, Qt::AlignHCenter);
  open_ = new QPushButton(localized("打开系统设置"), this);
  open_->setFocusPolicy(Qt::NoFocus);
  open_->setMinimumSize(190, 44);
  open_->setMaximumWidth(330);
  open_->setFont(interfaceFont(15, QFont::DemiBold));
  // The radius is half of the 44 minimum height, which gives round ends at that height.
  open_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                      " border-radius: 22px; padding: 0 32px; }")
                           .arg(accent()));
  defaultButton_ = open_;
  column->addWidget(open_, 0, Qt::AlignHCenter);
  auto* hint = new QHBoxLayout();
  hint->setSpacing(4);
  // Together with the stretch after the link, this centres the line, unlike the prompt's.
  hint->addStretch(1);
  QLabel* hintText = label(localized("如已授权过此权限，请点击右侧按钮"), 12, QFont::Normal, this,
                           QColor(90, 94, 104));
  hintText->setWordWrap(false); // one line beside its link, never a guessed wrap
  hint->addWidget(hintText);
  restart_ = linkButton(localized("重启Olvu"), this);
  hint->addWidget(restart_);
  hint->addStretch(1);
  column->addLayout(hint);

  auto shared = std::make_shared<Callbacks>(std::move(callbacks));
  // There is no check box here, so the closure needs only the shared block and not the window.
  setOnCancel([shared] {
    if (shared->onCancel) shared->onCancel();
  });
  setOnClosed([shared] {
    if (shared->onClosed) shared->onClosed();
  });
  connect(open_, &QPushButton::clicked, this, [this, shared] {
    closeForAction([shared] {
      if (shared->onOpenSystemSettings) shared->onOpenSystemSettings();
    });
  });
  connect(restart_, &QAbstractButton::clicked, this, [this, shared] {
    closeForAction([shared] {
      if (shared->onRestart) shared->onRestart();
    });
  });
}

} // namespace olvu
