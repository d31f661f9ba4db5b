/*
 * Builds the desktop-pet settings page as cards and ties its controls to the bindings in env_. A
 * language change makes rebuild compose a new page and swap it for the old one, so texts are not
 * updated in place. An edit goes through a control's writer to its binding; an observer on the
 * same binding reads the value back into the control. The section builders also append to one
 * shared list of widgets, which rebuild uses afterwards to dim them while the pet is off.
 */
#include "settings/pages/settings_desktop_pet_view.h"

#include "settings/pages/settings_page_kit.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/hex_color_row.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_page_containers.h"
#include "settings/shell/settings_slider.h"
#include "ui/interface_font.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace olvu {
namespace {

using Tone = SettingsToneLabel::Tone;

// Label and switch share the returned box, so a caller that appends it to `dimmed` disables and
// fades both at once.
QWidget* switchRow(const SettingsBinding<bool>& binding, const char* title, const char* name,
                   QWidget* context) {
  auto* box = new QWidget();
  box->setObjectName(QString::fromLatin1(name));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  auto* label = new SettingsToneLabel(settingsText(title), Tone::Primary);
  label->setFont(interfaceFont(13));
  label->setWordWrap(true);
  auto* toggle = settingsBoundSwitch(binding, settingsText(title), context);
  row->addWidget(label, 1);
  row->addSpacing(12);
  row->addWidget(toggle);
  return box;
}

// The end labels are plain text, not taken from the slider: a caller that changes the slider's
// range has to change `low` and `high` with it.
QWidget* sliderLine(SettingsSlider* slider, const char* low, const char* high) {
  auto* box = new QWidget();
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* l = new SettingsToneLabel(QString::fromLatin1(low), Tone::Secondary);
  auto* h = new SettingsToneLabel(QString::fromLatin1(high), Tone::Secondary);
  l->setFont(interfaceFont(11));
  h->setFont(interfaceFont(11));
  row->addWidget(l);
  row->addWidget(slider, 1);
  row->addWidget(h);
  return box;
}

} // namespace

// The first field is the stored key and has to match what the eyeExpression binding holds; the
// second is the text on display.
QList<SettingsDropdownOption> desktopPetEyeExpressionOptions() {
  return {{QStringLiteral("regular"), QStringLiteral("天真眼睛"), std::nullopt, false, true},
          {QStringLiteral("cool"), QStringLiteral("酷酷眼睛"), std::nullopt, false, true}};
}

// A position of 44.5 stores 45, and 44.4 stores 44.
qint64 desktopPetOpacityFromSlider(double value) {
  return qint64(std::llround(value));
}

SettingsDesktopPetView::SettingsDesktopPetView(SettingsDesktopPetEnvironment environment,
                                               QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
  setObjectName(QStringLiteral("settings-desktop-pet-view"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  if (env_.languageChanged)
    connect(env_.languageChanged, &PublishedSignal::changed, this,
            &SettingsDesktopPetView::rebuild);
  rebuild();
}

// The section builders fill `dimmed` while their cards are added, so the effects and the observer
// can be set up only after the last of them.
void SettingsDesktopPetView::rebuild() {
  auto* page = new SettingsPage();
  page->setObjectName(QStringLiteral("settings-desktop-pet-page"));
  QList<QWidget*> dimmed;
  page->addWidget(behaviourSection(page, dimmed));
  page->addWidget(appearanceSection(page, dimmed));
  page->addWidget(sizeSection(dimmed));
  page->addWidget(positionSection(dimmed));

  // Dimmed and inert while the pet is off; the values stay shown.
  QList<QGraphicsOpacityEffect*> effects;
  // Qt lets a graphics effect belong to one widget only, so each gets its own. They are appended
  // in the order of `dimmed`, which lets the handler below pair the lists by index.
  for (QWidget* w : dimmed) {
    auto* effect = new QGraphicsOpacityEffect(w);
    w->setGraphicsEffect(effect);
    effects.append(effect);
  }
  const auto enabled = env_.enabled;
  // observe runs the handler at once, so a page built while the pet is off starts out dimmed. With
  // the page as context the connection ends with the page, whose widgets the handler points to.
  // The lists and the binding are captured by value, because these locals are gone when a signal
  // arrives.
  enabled.observe(page, [dimmed, effects, enabled] {
    const bool on = enabled.value();
    for (qsizetype i = 0; i < dimmed.size(); ++i) {
      dimmed[i]->setEnabled(on);
      effects[i]->setOpacity(on ? 1.0 : 0.45);
    }
  });
  page->addStretch();
  replaceSettingsPageContent(*layout_, content_, page);
}

// The enabling switch stays out of `dimmed`: disabled with the rest, it could not turn the pet on
// again.
QWidget* SettingsDesktopPetView::behaviourSection(QWidget* page, QList<QWidget*>& dimmed) {
  auto* behaviour = new SettingsSectionCard(
      QStringLiteral("行为"),
      QStringLiteral("控制桌宠是否启用，以及它对系统和剪贴板事件的响应方式。"));
  behaviour->addWidget(switchRow(env_.enabled, "启用桌面宠物", "pet-enabled", page));
  const std::tuple<const SettingsBinding<bool>*, const char*, const char*> toggles[] = {
      {&env_.reactsToClipboard, "剪贴板有新内容时让宠物响应", "pet-reacts-to-clipboard"},
      {&env_.autoHideAtEdge, "拖到屏幕边缘时自动躲起来", "pet-auto-hide"},
      {&env_.followsKeyboard, "键盘跟随（需要开启【授权】-【辅助功能】权限后才可生效。）",
       "pet-follows-keyboard"},
      {&env_.clickToPaste, "点击粘贴（需要开启【授权】-【辅助功能】权限后才可生效。）",
       "pet-click-to-paste"},
      {&env_.doubleClickOpensQuickPaste, "双击打开快捷粘贴窗口", "pet-double-click"},
  };
  for (const auto& [binding, title, name] : toggles) {
    QWidget* row = switchRow(*binding, title, name, page);
    behaviour->addWidget(row);
    dimmed.append(row);
  }
  return behaviour;
}

// What goes into `dimmed` differs by row. The eye and crown rows go in whole; the opacity block
// gives only its slider, so its label, percentage and caption keep their look; the colour row
// gives nothing and stays editable.
QWidget* SettingsDesktopPetView::appearanceSection(QWidget* page, QList<QWidget*>& dimmed) {
  auto* appearance =
      new SettingsSectionCard(QStringLiteral("外观"), QStringLiteral("调整桌宠的颜色与透明度。"));
  auto* eyesRow = new QWidget();
  auto* eyesLayout = new QHBoxLayout(eyesRow);
  eyesLayout->setContentsMargins(0, 0, 0, 0);
  auto* eyesLabel = new SettingsToneLabel(settingsText("眼睛"), Tone::Primary);
  eyesLabel->setFont(interfaceFont(13));
  auto* eyes = new SettingsDropdown(desktopPetEyeExpressionOptions(), 160, 8);
  eyes->setObjectName(QStringLiteral("pet-eyes"));
  eyes->setAccessibilityLabel(QStringLiteral("眼睛"));
  eyes->setRestoresSettingsFocusOnDismiss(true);
  const auto eyeBinding = env_.eyeExpression;
  eyes->setWriter([eyeBinding](const QVariant& v) { eyeBinding.write(v.toString()); });
  eyeBinding.observe(eyes, [eyes, eyeBinding] { eyes->setSelection(eyeBinding.value()); });
  eyesLayout->addWidget(eyesLabel);
  eyesLayout->addStretch(1);
  eyesLayout->addWidget(eyes);
  appearance->addWidget(eyesRow);
  dimmed.append(eyesRow);
  appearance->addWidget(settingsSectionDivider());

  auto* colour = new HexColorRow(QStringLiteral("宠物颜色"), env_.tintColor.value(), 160);
  colour->setObjectName(QStringLiteral("pet-colour"));
  const auto tint = env_.tintColor;
  colour->setOnChange([tint](const QString& hex) { tint.write(hex); });
  // The model's setter may normalise the typed colour, so the row is set again from the stored
  // value after an announced change.
  tint.observe(colour, [colour, tint] { colour->setHex(tint.value()); });
  appearance->addWidget(colour);
  appearance->addWidget(settingsSectionDivider());

  QWidget* crown = switchRow(env_.crown, "佩戴皇冠", "pet-crown", page);
  appearance->addWidget(crown);
  dimmed.append(crown);
  appearance->addWidget(settingsSectionDivider());

  auto* opacityBox = new QWidget();
  opacityBox->setObjectName(QStringLiteral("pet-opacity"));
  auto* opacityColumn = new QVBoxLayout(opacityBox);
  opacityColumn->setContentsMargins(0, 0, 0, 0);
  opacityColumn->setSpacing(6);
  auto* opacityHeader = new QHBoxLayout();
  auto* opacityLabel = new SettingsToneLabel(settingsText("不透明度"), Tone::Primary);
  opacityLabel->setFont(interfaceFont(13));
  auto* opacityValue = new SettingsToneLabel({}, Tone::Secondary);
  opacityValue->setObjectName(QStringLiteral("pet-opacity-value"));
  opacityValue->setFont(interfaceFont(11));
  opacityHeader->addWidget(opacityLabel);
  opacityHeader->addStretch(1);
  opacityHeader->addWidget(opacityValue);
  opacityColumn->addLayout(opacityHeader);
  auto* opacitySlider = new SettingsSlider(0, 100, 1);
  opacitySlider->setObjectName(QStringLiteral("pet-opacity-slider"));
  const auto opacity = env_.opacity;
  opacitySlider->setWriter([opacity](double v) { opacity.write(desktopPetOpacityFromSlider(v)); });
  // Slider and percentage are both set from the stored value, not from the position. If 44.5 is
  // stored as 45, the announcement moves the slider to 45 and shows "45%".
  opacity.observe(opacityBox, [opacitySlider, opacityValue, opacity] {
    opacitySlider->setValue(double(opacity.value()));
    opacityValue->setText(QString::number(opacity.value()) + QLatin1Char('%'));
  });
  opacityColumn->addWidget(sliderLine(opacitySlider, "0", "100"));
  opacityColumn->addWidget(settingsCaption(
      settingsText("支持调节桌宠的染色玻璃色调与不透明度。0 = 完全透明，100 = 完全不透明。")));
  appearance->addWidget(opacityBox);
  dimmed.append(opacitySlider);
  return appearance;
}

QWidget* SettingsDesktopPetView::sizeSection(QList<QWidget*>& dimmed) {
  auto* size =
      new SettingsSectionCard(QStringLiteral("尺寸"), QStringLiteral("调整桌宠的显示大小。"));
  auto* scaleValue = new SettingsToneLabel({}, Tone::Secondary);
  scaleValue->setObjectName(QStringLiteral("pet-scale-value"));
  scaleValue->setFont(interfaceFont(11));
  scaleValue->setAlignment(Qt::AlignRight);
  size->addWidget(scaleValue);
  auto* scaleSlider = new SettingsSlider(2, 6, 1);
  scaleSlider->setObjectName(QStringLiteral("pet-scale-slider"));
  const auto scale = env_.scale;
  scaleSlider->setWriter([scale](double v) { scale.write(v); });
  scale.observe(scaleSlider, [scaleSlider, scaleValue, scale] {
    scaleSlider->setValue(scale.value());
    // Only the text is rounded: a stored 3.4 reads "3 x", while the slider is given 3.4.
    scaleValue->setText(QString::asprintf("%.0f x", scale.value()));
  });
  size->addWidget(sliderLine(scaleSlider, "2", "6"));
  dimmed.append(scaleSlider);
  return size;
}

QWidget* SettingsDesktopPetView::positionSection(QList<QWidget*>& dimmed) {
  auto* position = new SettingsSectionCard(
      QStringLiteral("位置"), QStringLiteral("当桌宠被拖远或藏到边缘时，可在这里恢复。"));
  auto* reset = settingsButton(QStringLiteral("重置桌宠位置"), {});
  reset->setObjectName(QStringLiteral("pet-reset-position"));
  // The callback is looked up in env_ at the click; with none set, the click does nothing.
  connect(reset, &QPushButton::clicked, this, [this] {
    if (env_.resetPosition) env_.resetPosition();
  });
  auto* resetRow = new QHBoxLayout();
  resetRow->addWidget(reset);
  resetRow->addStretch(1);
  auto* resetHolder = new QWidget();
  resetRow->setContentsMargins(0, 0, 0, 0);
  resetHolder->setLayout(resetRow);
  position->addWidget(resetHolder);
  dimmed.append(reset);
  return position;
}

} // namespace olvu
