#include "app/status_bar_controller.h"

#include "app/app_model.h"
#include "app/hot_key_targets.h"
#include "foundation/app_localization.h"
#include "model/default_shortcuts.h"
#include "model/hot_key_option.h"
#include "model/status_menu_entries.h"
#include "platform/key_modifier_mapping.h"
#include "ui/symbol_icon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

namespace olvu {

namespace {
constexpr char kIconSymbol[] = "StatusBarIcon";
} // namespace

StatusBarController::StatusBarController(AppModel* model, HotKeyTargets* targets,
                                         StatusMenuCommands commands, QObject* parent)
    : QObject(parent), model_(model), targets_(targets), commands_(std::move(commands)) {
  icon_ = new QSystemTrayIcon(makeStatusBarImage(false), this);
  icon_->setToolTip(text("快速粘贴"));
  connect(icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            handleClick(reason, QGuiApplication::queryKeyboardModifiers());
          });
  // Shown even without a tray host: started at login, Olvu often comes up before the panel
  // that hosts the tray, and a shown icon embeds itself once a host appears.
  icon_->show();
}

StatusBarController::~StatusBarController() {
  if (openMenu_) openMenu_->deleteLater();
  icon_->hide();
}

bool StatusBarController::isVisibleInTray() const {
  return icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

QString StatusBarController::toolTip() const {
  return icon_->toolTip();
}

void StatusBarController::setToolTip(const QString& text) {
  icon_->setToolTip(text);
}

void StatusBarController::setDarkTone(bool dark) {
  icon_->setIcon(makeStatusBarImage(dark));
}

QString StatusBarController::text(const char* key) const {
  const QString source = QString::fromUtf8(key);
  return model_ ? model_->localizedString(source) : AppLocalization::currentString(source);
}

void StatusBarController::handleClick(QSystemTrayIcon::ActivationReason reason,
                                      Qt::KeyboardModifiers modifiers) {
  // The icon's own context menu stays unset: a menu attached to the icon would open on every
  // click the host reports as a context request, and would be built once, not per opening.
  if (reason == QSystemTrayIcon::Context ||
      (reason == QSystemTrayIcon::Trigger && modifiers.testFlag(Qt::ControlModifier))) {
    presentContextMenu();
    return;
  }
  if (reason == QSystemTrayIcon::Trigger && model_ && targets_) targets_->toggleQuickPastePanel(0);
}

void StatusBarController::presentContextMenu(std::optional<QPoint> at) {
  if (openMenu_) openMenu_->close();
  QMenu* menu = makeContextMenu().release();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  openMenu_ = menu;
  menu->popup(at.value_or(QCursor::pos()));
  Q_EMIT contextMenuOpened();
}

std::unique_ptr<QMenu> StatusBarController::makeContextMenu() {
  auto menu = std::make_unique<QMenu>();
  menu->setObjectName(QStringLiteral("status-menu"));
  // The keys are shown only (after a tab, in the menu's shortcut column): the global hot keys
  // do the work, and the menu must not grab them itself.
  const auto add = [&](const char* key, const char* name, auto slot, const QString& keys = {}) {
    QAction* action = menu->addAction(keys.isEmpty() ? text(key) : text(key) + u'\t' + keys);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
  };
  const std::optional<QString> stack =
      model_ ? std::optional<QString>(model_->stackShortcut()) : std::nullopt;
  const std::optional<QString> screenshot =
      model_ ? std::optional<QString>(model_->screenshotShortcut()) : std::nullopt;
  const std::optional<QString> note =
      model_ ? std::optional<QString>(model_->noteShortcut()) : std::nullopt;

  // In the order and with the names of the one entry list the guide draws too.
  const auto entry = [](int index) { return kStatusMenuEntries[size_t(index)]; };
  add(entry(0).title, entry(0).objectName, &StatusBarController::openQuickFill,
      shortcutText(stack, DefaultShortcut::stack()));
  add(
      entry(1).title, entry(1).objectName,
      [this] {
        if (model_ && targets_) targets_->startCapture();
      },
      shortcutText(screenshot, DefaultShortcut::screenshot()));
  add(
      entry(2).title, entry(2).objectName,
      [this] {
        if (model_ && targets_) targets_->showCalculatorWindow();
      },
      shortcutText(note, DefaultShortcut::note()));
  add(entry(3).title, entry(3).objectName, [this] {
    if (model_ && commands_.summonDesktopPet) commands_.summonDesktopPet();
  });
  add(
      entry(kStatusMenuPreferencesIndex).title, entry(kStatusMenuPreferencesIndex).objectName,
      [this] {
        if (model_ && commands_.openPreferences) commands_.openPreferences();
      },
      shortcutDisplayText(QStringLiteral("⌘,"), KeyMappingContext::InApp));
  static_assert(kStatusMenuEntries[5].separatorBefore);
  menu->addSeparator();
  add(
      entry(5).title, entry(5).objectName,
      [this] {
        if (commands_.quit) commands_.quit();
      },
      shortcutDisplayText(QStringLiteral("⌘Q"), KeyMappingContext::InApp));
  return menu;
}

void StatusBarController::openQuickFill() {
  if (!model_ || !targets_) return;
  // The same toggle as the stack hot key's, lock notice included.
  targets_->toggleStackPanel();
}

QString StatusBarController::shortcutText(const std::optional<QString>& label,
                                          const QString& fallback) {
  std::optional<HotKeyOption> option = HotKeyOption::parse(label.value_or(fallback));
  if (!option) option = HotKeyOption::parse(fallback);
  if (!option || !option->keyEquivalent()) return {};
  return shortcutDisplayText(option->label, KeyMappingContext::Global);
}

QIcon StatusBarController::makeStatusBarImage(bool dark) {
  const QColor tint = dark ? QColor(245, 245, 245) : QColor(28, 28, 30);
  const QString name = QString::fromLatin1(kIconSymbol);
  QIcon icon;
  for (int side : {16, 22, 24, 32, 48, 64})
    icon.addPixmap(SymbolIcon::pixmap(name, QSize(side, side), tint));
  return icon;
}

} // namespace olvu
