/*
 * Builds one widget tree holding the two tool switches, the duration dropdown and the
 * authorization notice, and hands it to the view's layout. The controls keep no settings of their
 * own: writes go out through the bindings in env_, and observers on the same bindings bring the
 * model's values back. Both switches write through setToolEnabled, which may refuse, while the
 * duration goes straight to its binding. Texts are looked up during the build, so a language
 * change is answered by running rebuild again and swapping the whole tree.
 */
#include "settings/pages/settings_laboratory_view.h"

#include "settings/pages/settings_page_kit.h"
#include "settings/pages/settings_switch.h"
#include "settings/pages/settings_tone_label.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_page_containers.h"
#include "ui/interface_font.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {

// The first string of each entry is one of the stored values of magicFollowDuration, so renaming
// one would leave already saved settings without a matching choice. The second is the source text
// of the title.
QList<SettingsDropdownOption> magicFollowDurationOptions() {
  return {
      {QStringLiteral("5"), QStringLiteral("5 秒"), std::nullopt, false, true},
      {QStringLiteral("10"), QStringLiteral("10 秒"), std::nullopt, false, true},
      {QStringLiteral("20"), QStringLiteral("20 秒"), std::nullopt, false, true},
      {QStringLiteral("always"), QStringLiteral("一直"), std::nullopt, false, true},
  };
}

SettingsLaboratoryView::SettingsLaboratoryView(SettingsLaboratoryEnvironment environment,
                                               QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
  setObjectName(QStringLiteral("settings-laboratory-view"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  // Without a language signal the page is built once below and keeps the language it had then.
  if (env_.languageChanged)
    connect(env_.languageChanged, &PublishedSignal::changed, this,
            &SettingsLaboratoryView::rebuild);
  rebuild();
}

// The order of the test matters: when `on` is false, canPostKeys is not called at all. A missing
// canPostKeys counts as permission, so the value is then written. For example, `on` true with
// canPostKeys returning false writes nothing and asks for the grant.
void SettingsLaboratoryView::setToolEnabled(const SettingsBinding<bool>& tool, bool on) {
  if (on && env_.canPostKeys && !env_.canPostKeys()) {
    // The switch stays off: the model value is unchanged and the guide explains the grant.
    if (env_.requestPasteAutomationPermission) env_.requestPasteAutomationPermission();
    return;
  }
  tool.write(on);
}

// Runs from the constructor and again on each language change. The new page has no parent until
// the last step adds it to layout_, so the old page stays in place until its successor is
// complete.
void SettingsLaboratoryView::rebuild() {
  auto* page = new SettingsPage();
  page->setObjectName(QStringLiteral("settings-laboratory-page"));

  auto* follow = new SettingsSwitch(settingsText("跟随粘贴"));
  follow->setObjectName(QStringLiteral("magic-follow"));
  follow->setWriter([this](bool on) { setToolEnabled(env_.magicFollow, on); });
  // The observer holds its own copy of the binding and does not reach through the view.
  env_.magicFollow.observe(follow, [follow, b = env_.magicFollow] { follow->setOn(b.value()); });
  auto* followCard = new SettingsSectionCard(
      QStringLiteral("跟随粘贴"),
      QStringLiteral("复制内容后，会有蓝色圆点跟随鼠标，鼠标靠近时出现粘贴按钮。"), nullptr,
      follow);
  auto* durationRow = new QWidget();
  durationRow->setObjectName(QStringLiteral("magic-follow-duration-row"));
  auto* durationLayout = new QHBoxLayout(durationRow);
  durationLayout->setContentsMargins(0, 0, 0, 0);
  auto* durationLabel =
      new SettingsToneLabel(settingsText("跟随时长"), SettingsToneLabel::Tone::Primary);
  durationLabel->setFont(interfaceFont(13));
  auto* duration = new SettingsDropdown(magicFollowDurationOptions(), 132, 8);
  duration->setObjectName(QStringLiteral("magic-follow-duration"));
  duration->setAccessibilityLabel(QStringLiteral("跟随时长"));
  duration->setRestoresSettingsFocusOnDismiss(true);
  const auto durationBinding = env_.magicFollowDuration;
  // No permission check here: choosing a duration switches no tool on.
  duration->setWriter(
      [durationBinding](const QVariant& v) { durationBinding.write(v.toString()); });
  durationBinding.observe(
      duration, [duration, durationBinding] { duration->setSelection(durationBinding.value()); });
  durationLayout->addWidget(durationLabel);
  durationLayout->addStretch(1);
  durationLayout->addSpacing(12);
  durationLayout->addWidget(duration);
  followCard->addWidget(durationRow);
  // The row follows the model's value and not the click on the switch. A refused switch-on writes
  // nothing, so the duration stays hidden.
  env_.magicFollow.observe(
      durationRow, [durationRow, b = env_.magicFollow] { durationRow->setVisible(b.value()); });
  page->addWidget(followCard);

  auto* copy = new SettingsSwitch(settingsText("文字复制助手"));
  copy->setObjectName(QStringLiteral("selected-text-copy"));
  copy->setWriter([this](bool on) { setToolEnabled(env_.selectedTextCopy, on); });
  env_.selectedTextCopy.observe(copy,
                                [copy, b = env_.selectedTextCopy] { copy->setOn(b.value()); });
  page->addWidget(new SettingsSectionCard(
      QStringLiteral("文字复制助手"),
      QStringLiteral("选中文字后，出现橙色圆点，鼠标靠近时出现复制按钮。"), nullptr, copy));

  auto* notice = new QWidget();
  notice->setObjectName(QStringLiteral("feature-authorization-notice"));
  auto* noticeLayout = new QHBoxLayout(notice);
  noticeLayout->setContentsMargins(0, 0, 0, 0);
  noticeLayout->setSpacing(4);
  auto* text = new SettingsToneLabel(settingsText("注意：如上方功能未生效，请进行相关系统授权"),
                                     SettingsToneLabel::Tone::Secondary);
  text->setFont(interfaceFont(11));
  auto* start = new QPushButton(settingsText("开始授权"));
  start->setObjectName(QStringLiteral("start-authorization"));
  start->setFlat(true);
  start->setCursor(Qt::PointingHandCursor);
  start->setFont(interfaceFont(11, QFont::DemiBold));
  start->setStyleSheet(QStringLiteral("QPushButton { color: #476EF8; border: none; padding: 0; }"));
  // The callback is optional, and calling an empty std::function would throw, hence the test. It
  // is the same request a refused switch-on makes.
  connect(start, &QPushButton::clicked, this, [this] {
    if (env_.requestPasteAutomationPermission) env_.requestPasteAutomationPermission();
  });
  noticeLayout->addWidget(text, 0, Qt::AlignBaseline);
  noticeLayout->addWidget(start, 0, Qt::AlignBaseline);
  noticeLayout->addStretch(1);
  page->addWidget(notice);
  page->addStretch();
  // Must stay last: it retires the old tree and points content_ at the new one.
  replaceSettingsPageContent(*layout_, content_, page);
}

} // namespace olvu
