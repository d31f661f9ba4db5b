/*
 * Builds the appearance page and connects its controls to the stored settings. The colours, tint
 * and transparency belong to one scheme, light or dark, chosen by editingDark_; changing it
 * rebuilds the whole page with controls bound to the other scheme. Controls write through env_ and
 * take their shown values back from its change signals, so a change made elsewhere appears too.
 * While the user edits colours or opens the preview, the page asks for a forced active appearance
 * and a focus repair, and it withdraws both on hiding.
 */
#include "settings/pages/settings_appearance_view.h"

#include "settings/pages/settings_page_kit.h"

#include "foundation/app_localization.h"
#include "settings/pages/color_picker_focus_repair.h"
#include "settings/pages/settings_appearance_localization.h"
#include "settings/pages/settings_general_rules.h"
#include "settings/pages/settings_tone_label.h"
#include "settings/shell/hex_color_row.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_page_containers.h"
#include "settings/shell/settings_slider.h"
#include "ui/interface_font.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {
namespace {

SettingsToneLabel* rowLabel(const QString& text) {
  auto* label = new SettingsToneLabel(text, SettingsToneLabel::Tone::Primary);
  label->setFont(interfaceFont(13, QFont::Medium));
  return label;
}

SettingsToneLabel* caption(const QString& text) {
  auto* label = new SettingsToneLabel(text, SettingsToneLabel::Tone::Secondary);
  label->setFont(interfaceFont(11));
  label->setWordWrap(true);
  return label;
}

QHBoxLayout* hbox(QWidget* owner = nullptr) {
  auto* layout = owner ? new QHBoxLayout(owner) : new QHBoxLayout();
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// Runs handler once now, which gives the control its first value, and again on each change.
// Callers pass the control itself as context, so the connections end with it when a rebuild
// deletes the page; null signals are skipped.
void observeAll(const QList<PublishedSignal*>& signals, QObject* context,
                const std::function<void()>& handler) {
  handler();
  for (PublishedSignal* signal : signals)
    if (signal) QObject::connect(signal, &PublishedSignal::changed, context, handler);
}

} // namespace

// The option value is the stored step and the label is ten times it: 3 shows as "30%". Values are
// qint64, the type the tint control also selects with.
QList<SettingsDropdownOption> quickPasteTintOpacityOptions() {
  QList<SettingsDropdownOption> options;
  for (qint64 v = 0; v <= 10; ++v)
    options.append({QVariant::fromValue(v), QString::number(v * 10) + QLatin1Char('%'),
                    std::nullopt, false, false});
  return options;
}

SettingsAppearanceView::SettingsAppearanceView(SettingsAppearanceEnvironment environment,
                                               QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
  setObjectName(QStringLiteral("settings-appearance-view"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  if (env_.languageChanged)
    connect(env_.languageChanged, &PublishedSignal::changed, this,
            &SettingsAppearanceView::rebuild);
  // Queued, because the slot may rebuild the page and remove the dropdown whose writer caused the
  // change. The slot then runs after that writer has returned.
  for (PublishedSignal* signal : env_.colorMode.changed)
    if (signal)
      connect(signal, &PublishedSignal::changed, this,
              &SettingsAppearanceView::syncEditingSchemeFromColorMode, Qt::QueuedConnection);
  // Works from two callbacks, one telling whether the picker is visible and one focusing the
  // preview. The second checks env_.focusPreview at each call, so an app that supplies none is
  // accepted.
  repair_ = new ColorPickerFocusRepair(
      &ColorPickerEvents::isPickerVisible,
      [this] {
        if (env_.focusPreview) env_.focusPreview();
      },
      this);
  // The dialog serves only this page's rows; a page not shown ignores it.
  connect(&ColorPickerEvents::shared(), &ColorPickerEvents::shown, this, [this] {
    if (!isVisible()) return;
    if (env_.setForcesActiveAppearance) env_.setForcesActiveAppearance(true);
    repair_->request();
  });
  connect(&ColorPickerEvents::shared(), &ColorPickerEvents::closed, this, [this] {
    if (!isVisible()) return;
    // The repair is reset before the settings window is revealed, since its callback would focus
    // the preview instead.
    repair_->reset();
    if (env_.revealSettingsWindow) env_.revealSettingsWindow();
  });
  // content_ is still null here, so the sync only records the scheme and the single rebuild()
  // below creates the page in it.
  editingDark_ = false;
  syncEditingSchemeFromColorMode();
  rebuild();
}

// Covers a page deleted while still shown: the override of hideEvent() no longer runs once this
// destructor is done, so the forced appearance has to be turned off here.
SettingsAppearanceView::~SettingsAppearanceView() {
  if (env_.setForcesActiveAppearance) env_.setForcesActiveAppearance(false);
}

// Ends the editing state when the user leaves the page. Showing the page again does not bring it
// back; the next edit or preview does.
void SettingsAppearanceView::hideEvent(QHideEvent* event) {
  if (env_.setForcesActiveAppearance) env_.setForcesActiveAppearance(false);
  repair_->reset();
  QWidget::hideEvent(event);
}

QString SettingsAppearanceView::label(const char* source) const {
  return appearanceLocalizedString(QString::fromUtf8(source),
                                   env_.language ? env_.language()
                                                 : AppInterfaceLanguage::FollowSystem);
}

// Does nothing when the scheme is already shown, which keeps a repeated signal from rebuilding the
// page and its controls. Without content_ it only stores the value, as the constructor needs.
void SettingsAppearanceView::setEditsDarkScheme(bool dark) {
  if (dark == editingDark_ && content_) return;
  editingDark_ = dark;
  if (content_) rebuild();
}

// Moves the editor to the scheme in use when the colour mode changes, replacing a choice made in
// the scheme dropdown. Following the system without a way to ask it counts as light.
void SettingsAppearanceView::syncEditingSchemeFromColorMode() {
  switch (env_.colorMode.value()) {
  case QuickPasteColorMode::Light:
    setEditsDarkScheme(false);
    break;
  case QuickPasteColorMode::Dark:
    setEditsDarkScheme(true);
    break;
  case QuickPasteColorMode::System:
    setEditsDarkScheme(env_.systemPrefersDark && env_.systemPrefersDark());
    break;
  }
}

// Resets the edited scheme only; the other scheme, the corner radius and the card text size keep
// their values. The controls are not touched here: they follow through appearanceChanged.
void SettingsAppearanceView::restoreEditedSchemeDefaults() {
  if (env_.setForcesActiveAppearance) env_.setForcesActiveAppearance(true);
  repair_->request();
  for (QuickPasteManualColorControl control : kAllQuickPasteManualColorControls)
    if (env_.setColorHex)
      env_.setColorHex(control, editingDark_,
                       QuickPasteManualColors::defaultHex(control, editingDark_));
  if (env_.setPanelOpacity) env_.setPanelOpacity(editingDark_, 1);
  // 1 is a step, shown as "10%", and the same value the tint dropdown falls back to.
  if (env_.setTintOpacity) env_.setTintOpacity(editingDark_, 1);
}

// The preview is shown before focus is requested for it. allowAgain() is called only for this
// explicit click, not for colour edits.
void SettingsAppearanceView::showLivePreview() {
  if (env_.showPreview) env_.showPreview();
  if (env_.setForcesActiveAppearance) env_.setForcesActiveAppearance(true);
  repair_->allowAgain();
  repair_->request();
}

void SettingsAppearanceView::rebuild() {
  // The old page is deleted later, not at once, since the call can come from a signal that one of
  // its controls is still handling. Hiding it before it loses its parent keeps it from appearing
  // as a window of its own.
  if (content_) {
    layout_->removeWidget(content_);
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  auto* page = new SettingsPage();
  page->setObjectName(QStringLiteral("settings-appearance-page"));

  // One copy serves both scheme sections, and their writers capture it, so a control keeps writing
  // to the scheme it was built for.
  const bool dark = editingDark_;
  page->addWidget(previewSection());
  page->addWidget(colorModeSection());
  page->addWidget(colorsSection(dark));
  page->addWidget(transparencySection(dark));
  page->addWidget(cardTextSection());
  page->addStretch();

  content_ = page;
  layout_->addWidget(page);
}

// The live preview.
QWidget* SettingsAppearanceView::previewSection() {
  auto* preview = new SettingsSectionCard(
      QStringLiteral("窗口预览"), QStringLiteral("调节颜色和样式时，可直接呼出真实窗口观察效果。"));
  QPushButton* previewButton = settingsButton(QStringLiteral("快捷粘贴窗口"), {});
  previewButton->setObjectName(QStringLiteral("appearance-preview"));
  connect(previewButton, &QPushButton::clicked, this, &SettingsAppearanceView::showLivePreview);
  auto* previewRow = new QWidget();
  auto* previewLayout = hbox(previewRow);
  previewLayout->addWidget(previewButton);
  previewLayout->addStretch(1);
  preview->addWidget(previewRow);
  return preview;
}

// The colour mode.
QWidget* SettingsAppearanceView::colorModeSection() {
  auto* mode = new SettingsDropdown(
      {{int(QuickPasteColorMode::System), settingsText("跟随系统"),
        SettingsDropdownIcon::system(QStringLiteral("circle.lefthalf.filled"),
                                     SettingsDropdownIconTint::Secondary),
        false, false},
       {int(QuickPasteColorMode::Light), settingsText("浅色模式"),
        SettingsDropdownIcon::system(QStringLiteral("sun.max.fill"),
                                     SettingsDropdownIconTint::Orange),
        false, false},
       {int(QuickPasteColorMode::Dark), settingsText("深色模式"),
        SettingsDropdownIcon::system(QStringLiteral("moon.fill"), SettingsDropdownIconTint::Blue),
        false, false}},
      180, 8);
  mode->setObjectName(QStringLiteral("color-mode"));
  mode->setAccessibleName(label("配色方式"));
  mode->setRestoresSettingsFocusOnDismiss(true);
  const auto modeBinding = env_.colorMode;
  mode->setWriter([modeBinding](const QVariant& v) {
    // The mode already set stores nothing.
    if (QuickPasteColorMode(v.toInt()) != modeBinding.value())
      modeBinding.write(QuickPasteColorMode(v.toInt()));
  });
  modeBinding.observe(mode, [mode, modeBinding] { mode->setSelection(int(modeBinding.value())); });
  auto* modeCard = new SettingsSectionCard(label("配色方式"), {}, nullptr, mode);
  return modeCard;
}

// The colours of the edited scheme and its tint.
QWidget* SettingsAppearanceView::colorsSection(bool dark) {
  auto* scheme = new SettingsDropdown(
      {{false, settingsText("浅色皮肤"),
        SettingsDropdownIcon::system(QStringLiteral("sun.max.fill"),
                                     SettingsDropdownIconTint::Orange),
        false, false},
       {true, settingsText("深色皮肤"),
        SettingsDropdownIcon::system(QStringLiteral("moon.fill"), SettingsDropdownIconTint::Blue),
        false, false}},
      180, 8);
  scheme->setObjectName(QStringLiteral("edited-scheme"));
  scheme->setAccessibilityLabel(QStringLiteral("编辑配色方案"));
  // Set before the writer is installed, so this first selection cannot start a rebuild.
  scheme->setSelection(dark);
  // Only the page's choice: nothing is stored.
  scheme->setWriter([this](const QVariant& v) {
    // Run from the event loop: setEditsDarkScheme() replaces the page that holds this dropdown,
    // which must first finish its own call.
    QMetaObject::invokeMethod(
        this, [this, d = v.toBool()] { setEditsDarkScheme(d); }, Qt::QueuedConnection);
  });
  auto* colours =
      new SettingsSectionCard(QStringLiteral("编辑配色方案（自动保存）"), {}, nullptr, scheme);
  colours->setObjectName(QStringLiteral("appearance-colors"));
  auto* restoreRow = new QWidget();
  auto* restoreLayout = hbox(restoreRow);
  restoreLayout->addStretch(1);
  QPushButton* restore = settingsButton(QStringLiteral("恢复默认"), {});
  restore->setObjectName(QStringLiteral("appearance-restore-defaults"));
  connect(restore, &QPushButton::clicked, this,
          &SettingsAppearanceView::restoreEditedSchemeDefaults);
  restoreLayout->addWidget(restore);
  colours->addWidget(restoreRow);
  auto* grid = new QWidget();
  auto* gridLayout = new QGridLayout(grid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setHorizontalSpacing(24);
  gridLayout->setVerticalSpacing(8);
  // Numbers the rows for their names and places: index 3 goes to row 3 of the left column, index 4
  // to row 0 of the right and index 6 to row 2.
  int index = 0;
  for (QuickPasteManualColorControl control : kAllQuickPasteManualColorControls) {
    const QString hex = env_.colorHex ? env_.colorHex(control, dark) : QString();
    auto* row = new HexColorRow(QuickPasteManualColors::title(control), hex, 92);
    row->setObjectName(QStringLiteral("color-row-%1").arg(index));
    // An edit turns on the forced appearance and asks for the repair before it stores the colour,
    // so both calls precede the change signals.
    row->setOnChange([this, control, dark](const QString& text) {
      if (env_.setForcesActiveAppearance) env_.setForcesActiveAppearance(true);
      repair_->request();
      if (env_.setColorHex) env_.setColorHex(control, dark, text);
    });
    // Reads the stored colour back, which is how a restore of the defaults reaches the row.
    observeAll(env_.appearanceChanged, row, [row, control, dark, this] {
      if (env_.colorHex) row->setHex(env_.colorHex(control, dark));
    });
    // Four on the left, three on the right.
    gridLayout->addWidget(row, index < 4 ? index : index - 4, index < 4 ? 0 : 1, Qt::AlignTop);
    ++index;
  }
  colours->addWidget(grid);
  colours->addWidget(settingsSectionDivider());
  auto* tintRow = new QWidget();
  auto* tintLayout = hbox(tintRow);
  tintLayout->addWidget(rowLabel(label("染色强度")));
  tintLayout->addStretch(1);
  auto* tint = new SettingsDropdown(quickPasteTintOpacityOptions(), 160, 11);
  tint->setObjectName(QStringLiteral("tint-opacity"));
  tint->setAccessibleName(label("染色强度"));
  tint->setRestoresSettingsFocusOnDismiss(true);
  tint->setWriter([this, dark](const QVariant& v) {
    if (env_.setForcesActiveAppearance) env_.setForcesActiveAppearance(true);
    if (env_.setTintOpacity) env_.setTintOpacity(dark, v.toLongLong());
    if (env_.focusPreview) env_.focusPreview();
  });
  // Only the displayed step is limited: a stored 14 shows as "100%" and -2 as "0%".
  observeAll(env_.appearanceChanged, tint, [tint, dark, this] {
    const qint64 value = env_.tintOpacity ? env_.tintOpacity(dark) : 1;
    tint->setSelection(QVariant::fromValue(std::clamp<qint64>(value, 0, 10)));
  });
  tintLayout->addWidget(tint);
  colours->addWidget(tintRow);
  colours->addWidget(caption(label("数值越大，染色越强。")));
  return colours;
}

// Transparency and corner radius.
QWidget* SettingsAppearanceView::transparencySection(bool dark) {
  auto* transparency = new SettingsSectionCard(QStringLiteral("窗口透明度"));
  auto* levelRow = new QWidget();
  auto* levelLayout = hbox(levelRow);
  levelLayout->addWidget(rowLabel(settingsText("窗口透明度")));
  levelLayout->addStretch(1);
  using T = QuickPasteWindowTransparencyOption;
  auto* level = new SettingsDropdown(
      {{int(T::Opaque), settingsText("不透明"), std::nullopt, false, false},
       {int(T::Translucent), settingsText("半透明"), std::nullopt, false, false},
       {int(T::Transparent), settingsText("全透明"), std::nullopt, false, false}},
      160, 8);
  level->setObjectName(QStringLiteral("panel-transparency"));
  level->setAccessibilityLabel(QStringLiteral("窗口透明度"));
  level->setRestoresSettingsFocusOnDismiss(true);
  // The card offers three levels, so writing goes through storedPanelOpacity() and reading through
  // nearestTransparencyOption(): a stored value between the levels shows as one of them.
  level->setWriter([this, dark](const QVariant& v) {
    if (env_.setPanelOpacity) env_.setPanelOpacity(dark, storedPanelOpacity(T(v.toInt())));
  });
  observeAll(env_.appearanceChanged, level, [level, dark, this] {
    const qint64 value = env_.panelOpacity ? env_.panelOpacity(dark) : 1;
    level->setSelection(int(nearestTransparencyOption(value)));
  });
  levelLayout->addWidget(level);
  transparency->addWidget(levelRow);
  transparency->addWidget(settingsSectionDivider());
  auto* radiusRow = new QWidget();
  auto* radiusLayout = hbox(radiusRow);
  radiusLayout->addWidget(rowLabel(settingsText("快捷粘贴窗口四周圆角")));
  radiusLayout->addStretch(1);
  auto* radiusText = new SettingsToneLabel({}, SettingsToneLabel::Tone::Secondary);
  radiusText->setObjectName(QStringLiteral("corner-radius-text"));
  radiusText->setFont(interfaceFont(13, QFont::DemiBold));
  radiusLayout->addWidget(radiusText);
  transparency->addWidget(radiusRow);
  auto* sliderRow = new QWidget();
  auto* sliderLayout = hbox(sliderRow);
  sliderLayout->setSpacing(10);
  auto* radius = new SettingsSlider(0, 40, 1);
  radius->setObjectName(QStringLiteral("corner-radius"));
  radius->setAccessibleName(settingsText("快捷粘贴窗口四周圆角"));
  // The radius is one setting for both schemes, so dark plays no part from here on.
  const auto radiusBinding = env_.cornerRadius;
  radius->setWriter([radiusBinding](double v) { radiusBinding.write(roundedSliderSetting(v)); });
  // One limited value feeds slider and text so they cannot disagree: a stored 55 gives 40 on the
  // slider and "40 pt" beside it.
  radiusBinding.observe(radius, [=] {
    const qint64 r = std::clamp<qint64>(radiusBinding.value(), 0, 40);
    radius->setValue(double(r));
    radiusText->setText(QString::number(r) + QStringLiteral(" pt"));
  });
  sliderLayout->addWidget(caption(QStringLiteral("0")));
  sliderLayout->addWidget(radius, 1);
  sliderLayout->addWidget(caption(QStringLiteral("40")));
  transparency->addWidget(sliderRow);
  transparency->addWidget(caption(settingsText("0 = 直角，40 = 更圆。")));
  return transparency;
}

// Card text size.
QWidget* SettingsAppearanceView::cardTextSection() {
  auto* text = new SettingsSectionCard(QStringLiteral("快捷粘贴窗口卡片中的文字大小"));
  auto* stepperRow = new QWidget();
  auto* stepperLayout = hbox(stepperRow);
  stepperLayout->setSpacing(8);
  auto* minus = new QPushButton(QStringLiteral("−"));
  minus->setObjectName(QStringLiteral("card-text-smaller"));
  minus->setAccessibleName(settingsText("缩小卡片文字"));
  auto* size = new SettingsToneLabel({}, SettingsToneLabel::Tone::Primary);
  size->setObjectName(QStringLiteral("card-text-size"));
  size->setFont(interfaceFont(13, QFont::DemiBold));
  size->setFixedWidth(28);
  size->setAlignment(Qt::AlignCenter);
  auto* plus = new QPushButton(QStringLiteral("+"));
  plus->setObjectName(QStringLiteral("card-text-larger"));
  plus->setAccessibleName(settingsText("增大卡片文字"));
  for (QPushButton* b : {minus, plus})
    b->setFixedWidth(32);
  const auto sizeBinding = env_.cardTextSize;
  // Each click reads the current value again, so repeated clicks add up: from 15 to 14, then 13.
  connect(minus, &QPushButton::clicked, this,
          [sizeBinding] { sizeBinding.write(sizeBinding.value() - 1); });
  connect(plus, &QPushButton::clicked, this,
          [sizeBinding] { sizeBinding.write(sizeBinding.value() + 1); });
  sizeBinding.observe(size, [=] {
    const qint64 v = sizeBinding.value();
    size->setText(QString::number(v));
    // Keeps the buttons within 10 to 20: at 11 the minus still works and leads to 10, where it is
    // disabled; plus stops the same way at 20.
    minus->setEnabled(v >= 11);
    plus->setEnabled(v <= 19);
  });
  stepperLayout->addWidget(minus);
  stepperLayout->addWidget(size);
  stepperLayout->addWidget(plus);
  stepperLayout->addWidget(caption(QStringLiteral("pt")));
  stepperLayout->addStretch(1);
  text->addWidget(stepperRow);
  return text;
}

} // namespace olvu
