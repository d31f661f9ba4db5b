/*
 * Builds the general settings page from language, paste destination, sound, startup and update
 * sections, with a quit button at the end. Controls write through the bindings in env_ and are
 * refreshed by handlers that run once at build time and again on announced changes. A language
 * change replaces the whole page, while a new paste mode or a renewed permission check replaces
 * only the card inside pasteHolder_. The quit button opens an overlay held in quit_, and the
 * application's own callback runs only after confirmation.
 */
#include "settings/pages/settings_general_view.h"

#include "foundation/app_localization.h"
#include "settings/pages/settings_general_rules.h"
#include "settings/pages/settings_page_kit.h"
#include "settings/pages/settings_paste_destination_section.h"
#include "settings/pages/settings_switch.h"
#include "settings/pages/settings_tone_label.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_overlays.h"
#include "settings/shell/settings_page_containers.h"
#include "settings/shell/settings_slider.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {
namespace {

// The enum is stored as an int, and languageSection relies on that: its writer casts the int back
// and its observer selects by the same int.
QList<SettingsDropdownOption> interfaceLanguageOptions() {
  QList<SettingsDropdownOption> options;
  for (AppInterfaceLanguage language : kAllAppInterfaceLanguages) {
    options.append({QVariant::fromValue(int(language)), settingsLabel(language), std::nullopt,
                    false, language == AppInterfaceLanguage::FollowSystem});
  }
  return options;
}

// A button's leading symbol in the colour of its text.
void setSymbol(QPushButton& button, const QString& name, const QColor& colour) {
  // The symbol is drawn for the button's pixel ratio at the time of the call, so it stays sharp on
  // a scaled screen.
  button.setIcon(
      QIcon(SymbolIcon::pixmap(name, QSize(14, 14), colour, button.devicePixelRatioF())));
  button.setIconSize(QSize(14, 14));
}

QWidget* languageSection(const SettingsGeneralEnvironment& env, QWidget* context) {
  auto* dropdown = new SettingsDropdown(interfaceLanguageOptions(), 180, 8);
  dropdown->setObjectName(QStringLiteral("interface-language"));
  dropdown->setAccessibilityLabel(QStringLiteral("显示语言"));
  dropdown->setRestoresSettingsFocusOnDismiss(true);
  // A copy, because the lambdas outlive this call and would otherwise depend on the `env`
  // reference.
  const auto binding = env.language;
  dropdown->setWriter(
      [binding](const QVariant& value) { binding.write(AppInterfaceLanguage(value.toInt())); });
  binding.observe(context, [dropdown, binding] { dropdown->setSelection(int(binding.value())); });
  auto* section = new SettingsLinearSection();
  section->addWidget(new SettingsLinearRow(QStringLiteral("显示语言"), {}, dropdown));
  return section;
}

QWidget* soundSection(const SettingsGeneralEnvironment& env, QWidget* context) {
  auto* section = new SettingsLinearSection();
  auto* sound = settingsBoundSwitch(env.sound, settingsText("呼出快捷粘贴面板时播放音效"), context);
  sound->setObjectName(QStringLiteral("quick-paste-sound"));
  section->addWidget(new SettingsLinearRow(QStringLiteral("呼出音效"), {}, sound));
  section->addWidget(new SettingsLinearDivider());

  auto* volume = new QWidget();
  volume->setObjectName(QStringLiteral("quick-paste-volume"));
  auto* volumeLayout = new QHBoxLayout(volume);
  volumeLayout->setContentsMargins(0, 0, 0, 0);
  volumeLayout->setSpacing(10);
  auto* low = new SettingsToneLabel(QStringLiteral("0"), SettingsToneLabel::Tone::Secondary);
  auto* high = new SettingsToneLabel(QStringLiteral("100"), SettingsToneLabel::Tone::Secondary);
  low->setFont(interfaceFont(11));
  high->setFont(interfaceFont(11));
  auto* slider = new SettingsSlider(0, 100, 1);
  slider->setObjectName(QStringLiteral("quick-paste-volume-slider"));
  slider->setFixedWidth(220);
  slider->setAccessibleName(settingsText("音量"));
  const auto volumeBinding = env.soundVolume;
  slider->setWriter(
      [volumeBinding](double value) { volumeBinding.write(roundedSliderSetting(value)); });
  volumeLayout->addWidget(low);
  volumeLayout->addWidget(slider);
  volumeLayout->addWidget(high);
  // The "0%" is a placeholder; refresh puts the stored volume there before this function returns.
  auto* row = new SettingsLinearRow(QStringLiteral("音量"), QStringLiteral("0%"), volume);
  row->setObjectName(QStringLiteral("quick-paste-volume-row"));
  auto* opacity = new QGraphicsOpacityEffect(row);
  row->setGraphicsEffect(opacity);
  const auto soundBinding = env.sound;
  // One handler serves both bindings, because the row shows the volume and is dimmed by the sound
  // switch. It reads both values afresh, so it does not matter which signal called it. With sound
  // off and a volume of 35, the row still shows "35%" but is disabled at 0.45 opacity.
  auto refresh = [row, slider, opacity, volumeBinding, soundBinding] {
    slider->setValue(double(volumeBinding.value()));
    if (row->descriptionLabel())
      row->descriptionLabel()->setText(soundVolumeDisplayText(volumeBinding.value()));
    const bool on = soundBinding.value();
    row->setEnabled(on);
    opacity->setOpacity(on ? 1.0 : 0.45);
  };
  // Each observe call also runs refresh at once, so it runs twice during the build, with the same
  // result.
  volumeBinding.observe(context, refresh);
  soundBinding.observe(context, refresh);
  section->addWidget(row);
  section->addWidget(new SettingsLinearDivider());

  auto* delayed = settingsBoundSwitch(env.delayedDeletion, settingsText("延迟删除"), context);
  delayed->setObjectName(QStringLiteral("delayed-deletion"));
  section->addWidget(new SettingsLinearRow(
      QStringLiteral("延迟删除"), QStringLiteral("删除剪贴板条目时显示撤销按钮"), delayed));
  return section;
}

// The update's status line and the button that installs a downloaded update.
QWidget* updateStatusRow(const SettingsUpdateBindings& updates, QWidget* context,
                         SettingsToneLabel*& status, QPushButton*& install) {
  auto* statusRow = new QWidget();
  statusRow->setObjectName(QStringLiteral("app-update-status-row"));
  auto* statusLayout = new QHBoxLayout(statusRow);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  statusLayout->setSpacing(10);
  status = new SettingsToneLabel({}, SettingsToneLabel::Tone::Secondary);
  status->setObjectName(QStringLiteral("app-update-status"));
  status->setFont(interfaceFont(11));
  status->setWordWrap(true);
  install = new QPushButton(settingsText("重启并更新"));
  install->setObjectName(QStringLiteral("install-ready-update"));
  install->setDefault(true);
  setSymbol(*install, QStringLiteral("arrow.clockwise.circle.fill"),
            install->palette().color(QPalette::ButtonText));
  // The callbacks are captured by value, so the click does not rely on the caller's `updates`
  // reference.
  QObject::connect(install, &QPushButton::clicked, context, [updates] {
    if (updates.installReadyUpdate) updates.installReadyUpdate();
  });
  statusLayout->addWidget(status, 1);
  statusLayout->addSpacing(12);
  statusLayout->addWidget(install);
  return statusRow;
}

// Unlike the other sections, this one reads several plain getters as well as a binding, so it
// connects the signals itself in place of observe.
QWidget* updateSection(const SettingsGeneralEnvironment& env, QWidget* context) {
  const SettingsUpdateBindings updates = env.updates;
  auto* section = new SettingsLinearSection();
  auto* body = new QWidget();
  body->setObjectName(QStringLiteral("app-update-section"));
  auto* stack = new QVBoxLayout(body);
  stack->setContentsMargins(16, 16, 16, 16);
  stack->setSpacing(12);
  auto* heading = new SettingsToneLabel(settingsText("更新"), SettingsToneLabel::Tone::Primary);
  heading->setFont(interfaceFont(15, QFont::DemiBold));
  stack->addWidget(heading);

  auto* controls = new QHBoxLayout();
  controls->setSpacing(12);
  auto* automaticLabel =
      new SettingsToneLabel(settingsText("自动下载并提示更新"), SettingsToneLabel::Tone::Primary);
  automaticLabel->setFont(interfaceFont(13, QFont::Medium));
  auto* automatic = new SettingsSwitch(settingsText("自动下载并提示更新"));
  automatic->setObjectName(QStringLiteral("automatic-update-downloads"));
  // A switch set to the value the model already holds causes no write.
  automatic->setWriter([updates](bool on) {
    if (on != updates.automaticDownloads.value()) updates.automaticDownloads.write(on);
  });
  auto* check = new QPushButton(settingsText("检查更新"));
  check->setObjectName(QStringLiteral("check-for-updates"));
  setSymbol(*check, QStringLiteral("arrow.triangle.2.circlepath"),
            check->palette().color(QPalette::ButtonText));
  QObject::connect(check, &QPushButton::clicked, context, [updates] {
    if (updates.checkForUpdates) updates.checkForUpdates();
  });
  controls->addWidget(automaticLabel);
  controls->addWidget(automatic);
  controls->addStretch(1);
  controls->addSpacing(12);
  controls->addWidget(check);
  stack->addLayout(controls);

  SettingsToneLabel* status = nullptr;
  QPushButton* install = nullptr;
  // Fills in both `status` and `install`, which refresh below needs.
  QWidget* statusRow = updateStatusRow(updates, context, status, install);
  stack->addWidget(statusRow);

  // The capture copies the pointers as they are now, so this lambda has to come after
  // updateStatusRow has set `status` and `install`; created earlier, it would keep two null
  // pointers. The same handler sets the whole section from one reading of the phase.
  auto refresh = [=] {
    const OlvuAppUpdatePhase phase = updates.phase ? updates.phase() : OlvuAppUpdatePhase::idle();
    automatic->setOn(updates.automaticDownloads.value());
    // The two unset callbacks have opposite defaults: without allowsAutomaticDownloads the switch
    // is enabled, but without canCheckForUpdates the check button is disabled.
    automatic->setEnabled(!updates.allowsAutomaticDownloads || updates.allowsAutomaticDownloads());
    automaticLabel->setEnabled(automatic->isEnabled());
    check->setEnabled(
        updateCheckEnabled(phase, updates.canCheckForUpdates && updates.canCheckForUpdates()));
    const auto text = updateStatusText(phase, &AppLocalization::currentString);
    // An idle updater has no text, so the row disappears with its button. The button shows only
    // for a finished download, and a failure turns the text red.
    statusRow->setVisible(text.has_value());
    status->setText(text.value_or(QString()));
    status->setTone(phase.kind() == OlvuAppUpdatePhase::Kind::Failed
                        ? SettingsToneLabel::Tone::Red
                        : SettingsToneLabel::Tone::Secondary);
    install->setVisible(phase.kind() == OlvuAppUpdatePhase::Kind::ReadyToInstall);
  };
  refresh();
  // Changes can be announced by either list. A signal found in both runs refresh twice, which is
  // harmless because it only reads the values again.
  for (PublishedSignal* signal : updates.changed)
    if (signal) QObject::connect(signal, &PublishedSignal::changed, context, refresh);
  for (PublishedSignal* signal : updates.automaticDownloads.changed)
    if (signal) QObject::connect(signal, &PublishedSignal::changed, context, refresh);
  section->addWidget(body);
  return section;
}

} // namespace

// The connections made here belong to the view and last across page rebuilds, so they are made
// once and not in makeGeneralPage. rebuild comes last because it needs env_ and layout_.
SettingsGeneralView::SettingsGeneralView(SettingsGeneralEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
  setObjectName(QStringLiteral("settings-general-view"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  if (env_.languageChanged)
    connect(env_.languageChanged, &PublishedSignal::changed, this, &SettingsGeneralView::rebuild);
  // Coming back to Olvu (from the desktop's settings, say) asks for the permission again.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive) refreshPasteAutomationPermission();
  });
  rebuild();
}

// The overlay's buttons act through connections to this view, which end with it; an overlay left
// open would no longer respond to them.
SettingsGeneralView::~SettingsGeneralView() {
  if (quit_) quit_->close();
}

// The new page is built in full before the old one is replaced, so pasteHolder_ already points
// into the new page when the swap happens.
void SettingsGeneralView::rebuild() {
  replaceSettingsPageContent(*layout_, content_, makeGeneralPage());
}

void SettingsGeneralView::refreshPasteAutomationPermission() {
  ++refreshToken_;
  rebuildPasteSection();
}

// Replaces the paste card inside pasteHolder_ and leaves the rest of the page alone, so the other
// controls keep their state. The holder needs its layout before this is called.
void SettingsGeneralView::rebuildPasteSection() {
  if (!pasteHolder_) return;
  // The permission is asked afresh on every build, never kept.
  const bool mayPost = env_.canPostKeys ? env_.canPostKeys() : true;
  SettingsPasteDestinationTexts texts = settingsPasteDestinationSourceTexts();
  // The pointers refer to fields of the local `texts`, so each source text is replaced by its
  // translation in place.
  for (QString* text :
       {&texts.sectionTitle, &texts.activeApplicationTitle, &texts.activeApplicationDescription,
        &texts.dragAndDropTitle, &texts.dragAndDropDescription, &texts.clipboardTitle,
        &texts.clipboardDescription, &texts.permissionActionTitle})
    *text = AppLocalization::currentString(*text);
  const auto mode = env_.pasteDestinationMode;
  auto* section = new SettingsPasteDestinationSection(
      texts, mode.value(), mayPost, [mode](PasteDestinationMode m) { mode.write(m); },
      [this](std::optional<QRect> frame) { requestPasteAutomationPermission(frame); });
  section->setObjectName(QStringLiteral("paste-destination-section"));
  // The old card is hidden and detached at once, so two cards never show together, but its
  // deletion waits for the event loop. This matters because the card's own permission callback can
  // lead here, and deleting it directly would destroy the object whose call is still running.
  // During a page rebuild, the old card is the one from the previous page.
  if (pasteSection_) {
    pasteSection_->hide();
    pasteSection_->setParent(nullptr);
    pasteSection_->deleteLater();
  }
  pasteSection_ = section;
  pasteHolder_->layout()->addWidget(section);
}

void SettingsGeneralView::requestPasteAutomationPermission(std::optional<QRect> sourceFrame) {
  if (env_.requestPasteAutomationPermission) env_.requestPasteAutomationPermission(sourceFrame);
  // Covers a permission that is already given when the request returns. One given later, in the
  // desktop's settings, is picked up when the application becomes active again.
  refreshPasteAutomationPermission();
}

void SettingsGeneralView::showApplicationQuitConfirmation() {
  // A second request while the overlay is open keeps the one already there.
  if (quit_) return;
  auto* cancel = new QPushButton(settingsText("取消"));
  cancel->setObjectName(QStringLiteral("quit-cancel"));
  auto* confirm = new QPushButton(settingsText("退出"));
  confirm->setObjectName(QStringLiteral("quit-confirm"));
  confirm->setDefault(true);
  quit_ = new SettingsLinearConfirmationOverlay(
      *this, QStringLiteral("退出Olvu"),
      QStringLiteral("退出Olvu后，将无法记录后续复制的内容，确定吗？"), QStringLiteral("power"),
      QColor(255, 59, 48), {cancel, confirm});
  connect(cancel, &QPushButton::clicked, this, &SettingsGeneralView::cancelApplicationQuit);
  connect(confirm, &QPushButton::clicked, this, &SettingsGeneralView::confirmApplicationQuit);
  // A click outside the box counts as a cancel, so the application is not ended by accident.
  connect(quit_, &SettingsLinearPopupOverlay::backdropTapped, this,
          &SettingsGeneralView::cancelApplicationQuit);
  // Focus is set only after the overlay has taken in the buttons, so the keyboard starts on the
  // confirming one.
  confirm->setFocus();
}

// Also closes the overlay after a confirmation. Clearing quit_ lets the next request build a new
// overlay, which the guard in showApplicationQuitConfirmation would otherwise prevent.
void SettingsGeneralView::cancelApplicationQuit() {
  if (quit_) quit_->close();
  quit_ = nullptr;
}

void SettingsGeneralView::confirmApplicationQuit() {
  // The callback may return with the application still running, so the overlay is closed
  // afterwards in any case.
  if (env_.confirmQuit) env_.confirmQuit();
  cancelApplicationQuit();
}

QWidget* SettingsGeneralView::makeGeneralPage() {
  auto* page = new SettingsLinearPage();
  page->setObjectName(QStringLiteral("settings-general-page"));

  auto* failed = new SettingsLinearInlineMessage(settingsText("保存失败"), QColor(255, 59, 48));
  failed->setObjectName(QStringLiteral("settings-save-failed"));
  // The message is its own context, so the connection ends with it. observe sets the visibility at
  // once, which keeps the message hidden on a page built without a failed save.
  env_.saveFailed.observe(failed, [failed, b = env_.saveFailed] { failed->setVisible(b.value()); });
  page->addWidget(failed);

  page->addWidget(languageSection(env_, page));

  // The holder keeps the card's place between the language and sound sections, so a rebuilt card
  // returns to the same spot. It is also the context of the mode connections below, which
  // therefore end with it and do not add up as pages are rebuilt. They are queued because the
  // write that announces a new mode can come from the card itself, whose handler should finish
  // before the card is replaced.
  pasteHolder_ = new QWidget();
  auto* holderLayout = new QVBoxLayout(pasteHolder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  // A new mode arrives through the model: the card is built again with it.
  for (PublishedSignal* signal : env_.pasteDestinationMode.changed)
    if (signal)
      connect(
          signal, &PublishedSignal::changed, pasteHolder_, [this] { rebuildPasteSection(); },
          Qt::QueuedConnection);
  rebuildPasteSection();
  page->addWidget(pasteHolder_);

  page->addWidget(soundSection(env_, page));
  if (env_.makeStartupSection)
    if (QWidget* startup = env_.makeStartupSection()) page->addWidget(startup);
  page->addWidget(updateSection(env_, page));

  auto* footer = new QWidget();
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setContentsMargins(0, 10, 0, 0);
  footerLayout->addStretch(1);
  auto* quit = new QPushButton(settingsText("退出Olvu"));
  quit->setObjectName(QStringLiteral("application-quit"));
  // The red text through the palette: a style sheet would draw the button in the light style
  // whatever the window's scheme.
  const QColor red(0xFF, 0x3B, 0x30);
  QPalette quitPalette = quit->palette();
  quitPalette.setColor(QPalette::ButtonText, red);
  quit->setPalette(quitPalette);
  setSymbol(*quit, QStringLiteral("power"), red);
  connect(quit, &QPushButton::clicked, this, &SettingsGeneralView::showApplicationQuitConfirmation);
  footerLayout->addWidget(quit);
  page->addWidget(footer);
  page->addStretch();
  return page;
}

} // namespace olvu
