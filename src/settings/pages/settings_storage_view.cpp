/*
 * Builds the data and sync page out of sections of rows and keeps them, and the confirmation cards
 * over the page, in step with two sources: the published values in `env_` and the state of
 * `flows_`. A section makes its widgets once, and its refresh closure or observers then copy the
 * current values into them. Input that needs a password or a question goes to `flows_`, while
 * plain settings such as the cleanup days are written straight to their binding. `flows_` answers
 * with `changed`, on which the sections refresh and `syncCards` opens or closes cards, whose
 * buttons call back into `flows_`. A language change replaces the page's widgets, but the flow
 * state lives outside them and carries over.
 */
#include "settings/pages/settings_storage_view.h"

#include "foundation/app_localization.h"
#include "settings/pages/settings_fit_or_stack.h"
#include "settings/pages/settings_page_kit.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_overlays.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "settings/shell/storage_limit_control.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace olvu {
namespace {

using Flows = SettingsStorageFlows;
using Tone = SettingsToneLabel::Tone;

// The accent-tinted card of the overview figures.
class StorageMetricsCard final : public QWidget {
public:
  // The figures are hidden while the summary loads; the minimum keeps the card from shrinking to
  // the spinner's height and growing back afterwards.
  StorageMetricsCard() { setMinimumHeight(78); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
    const QColor accent = SettingsStyle::accentColor();
    QPainterPath path;
    // The one-pixel pen is centred on the path, so the path sits half a pixel inside the widget.
    // At a width of 100 it runs from 0.5 to 99.5 and the stroke fills 0 to 1 and 99 to 100;
    // without the inset, half of the outline would be clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(path, SettingsStyle::withOpacity(accent, dark ? 0.18 : 0.08));
    painter.setPen(QPen(SettingsStyle::withOpacity(accent, dark ? 0.35 : 0.18), 1));
    painter.drawPath(path);
  }
};

// Returns a box without a parent, which the caller must put into a layout. `name` becomes the
// value label's object name, and `overviewSection` uses it to find the label again and fill it in,
// so the value passed here may be empty.
QWidget* overviewMetric(const QString& title, const QString& value, const char* name) {
  auto* box = new QWidget();
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* t = new SettingsToneLabel(title, Tone::Secondary);
  t->setFont(interfaceFont(11, QFont::Medium));
  auto* v = new SettingsToneLabel(value, Tone::Primary);
  v->setObjectName(QString::fromLatin1(name));
  v->setFont(interfaceFont(24, QFont::Bold));
  column->addWidget(t);
  column->addWidget(v);
  return box;
}

// The sync status block: a faint fill and outline in the status colour.
class SyncStatusBlock final : public QWidget {
public:
  // An invalid colour until set. `syncSection` runs its refresh before it returns the section, so
  // a colour is in place before the first paint; whoever changes it must also call `update()`.
  QColor tint;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, SettingsStyle::withOpacity(tint, 0.08));
    painter.setPen(QPen(SettingsStyle::withOpacity(tint, 0.25), 1));
    painter.drawPath(path);
  }
};

struct SyncStatusLook {
  QString symbol;
  QColor colour;
};

// Picks the icon and colour by the first condition that holds, so the order is the priority: with
// an error and a required relaunch at once, the red triangle wins. A `Local` provider is tested
// before the activity, so no transfer icon shows without a cloud provider in use. This goes by
// `activeSyncProvider`, while the dropdown shows `syncProvider`; the two are separate values.
SyncStatusLook syncStatusLook(const SettingsStorageEnvironment& env, bool dark) {
  if (env.syncStatusIsError.value())
    return {QStringLiteral("exclamationmark.triangle.fill"), kSettingsRed};
  if (env.syncRequiresRelaunch.value())
    return {QStringLiteral("arrow.clockwise.circle.fill"), kSettingsOrange};
  if (env.activeSyncProvider.value() == SyncProvider::Local)
    return {QStringLiteral("desktopcomputer"), SettingsPaint::secondaryLabel(dark)};
  switch (env.syncActivity.value()) {
  case SettingsSyncActivity::Uploading:
    return {QStringLiteral("icloud.and.arrow.up.fill"), kSettingsGreen};
  case SettingsSyncActivity::Downloading:
    return {QStringLiteral("icloud.and.arrow.down.fill"), kSettingsGreen};
  // Whatever activity is neither an upload nor a download gets the plain cloud, including
  // activities added to the enum later.
  default:
    return {QStringLiteral("icloud.fill"), kSettingsGreen};
  }
}

// Stacks two widgets against the right edge. The layout gives a hidden widget no room, so callers
// hide `below` to bring the row back to the height of `top` alone.
QWidget* trailingColumn(QWidget* top, QWidget* below = nullptr) {
  auto* box = new QWidget();
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(top, 0, Qt::AlignRight);
  if (below) column->addWidget(below, 0, Qt::AlignRight);
  return box;
}

// Connects `handler` to each signal in the list, skipping null entries. It does not call `handler`
// itself, so callers refresh once by hand for the initial state. `context` bounds the life of the
// connections: pass the widget that owns what the handler touches, so that the handler can't run
// after a rebuild has destroyed those widgets.
void observeAll(QObject* context, const QList<PublishedSignal*>& signals_,
                const std::function<void()>& handler) {
  for (PublishedSignal* signal : signals_)
    if (signal) QObject::connect(signal, &PublishedSignal::changed, context, handler);
}

} // namespace

// Limits are in MB with 1024 to the GB, so 10 GB is 10 * 1024 = 10240. The value -1 stands for no
// limit and must not be treated as a size.
QList<StorageLimitPreset> settingsStorageLimitPresets() {
  return {{100, QStringLiteral("100 MB")},
          {500, QStringLiteral("500 MB")},
          {1024, QStringLiteral("1 GB")},
          {10240, QStringLiteral("10 GB")},
          {-1, QStringLiteral("不限")}};
}

// The values are days, with 0 for no cleanup. They are wrapped as `qint64`, and the writer in
// `policySection` reads them back with `toLongLong`.
QList<SettingsDropdownOption> settingsAutoCleanupOptions() {
  QList<SettingsDropdownOption> options;
  const std::pair<int, const char*> choices[] = {
      {0, "不清理"}, {7, "7 天"}, {30, "30 天"}, {90, "90 天"}, {180, "180 天"}};
  for (const auto& [days, title] : choices)
    options.append(
        {QVariant::fromValue<qint64>(days), QString::fromUtf8(title), std::nullopt, false, true});
  return options;
}

// The provider travels as its enum's integer value. The writer in `syncSection` casts it back, and
// the refresh there wraps the current provider the same way so that the selection matches an
// option.
QList<SettingsDropdownOption> settingsSyncProviderOptions() {
  return {
      {QVariant::fromValue(int(SyncProvider::Local)), QStringLiteral("不同步"),
       SettingsDropdownIcon::system(QStringLiteral("desktopcomputer"),
                                    SettingsDropdownIconTint::Blue),
       false, true},
      {QVariant::fromValue(int(SyncProvider::ICloud)), QStringLiteral("iCloud"),
       SettingsDropdownIcon::asset(QStringLiteral("icloudicon"), SettingsDropdownIconTint::Blue),
       false, true},
  };
}

// `env_` copies the argument and `flows_` then takes it by move. Members are initialised in the
// order of their declaration, so `env_` has to stay declared before `flows_`; the other way round
// it would copy an already emptied environment.
SettingsStorageView::SettingsStorageView(SettingsStorageEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(environment),
      flows_(std::make_unique<SettingsStorageFlows>(std::move(environment))) {
  setObjectName(QStringLiteral("settings-storage-view"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  // Texts are looked up while the widgets are made, so a new language needs new widgets. Cards
  // that are open at that moment are not part of the page content and `rebuild` leaves them alone.
  if (env_.languageChanged)
    connect(env_.languageChanged, &PublishedSignal::changed, this, &SettingsStorageView::rebuild);
  // The cleanup status's own changes (re)arm its timed dismissal; the initial value does not.
  observeAll(this,
             env_.cloudCleanupMessage.changed + env_.cloudCleanupRunning.changed +
                 env_.cloudCleanupIsError.changed,
             [this] { flows_->scheduleCloudCleanupStatusDismissIfNeeded(); });
  // The view only passes the change on. The relaunch card follows `showsRelaunchCard()` in
  // `syncCards`, not the flag itself.
  observeAll(this, env_.syncRequiresRelaunch.changed,
             [this] { flows_->syncRequiresRelaunchChanged(); });
  // Connected here and not in `rebuild`, because the view outlives its page: connecting on each
  // rebuild would run `syncCards` several times per change.
  connect(flows_.get(), &SettingsStorageFlows::changed, this, &SettingsStorageView::syncCards);
  connect(
      flows_.get(), &SettingsStorageFlows::toastRequested, this, [this](const QString& message) {
        SettingsCenteredToast::show(*this, message, QStringLiteral("exclamationmark.triangle.fill"),
                                    QColor(255, 204, 0));
      });
  // Comes last because the sections read `flows_` and the page goes into `layout_`.
  rebuild();
}

// The cards' callbacks capture this view and go through `flows_`, so no card may outlive it. The
// destructor's body runs before the members are destroyed, so `flows_` still exists while the
// cards close.
SettingsStorageView::~SettingsStorageView() {
  for (auto* card :
       {&resetCard_, &syncCard_, &relaunchCard_, &cleanupCard_, &blockedCard_, &limitCard_})
    closeCard(*card);
}

void SettingsStorageView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Every showing measures the history again, in the background.
  if (env_.refreshSummary) env_.refreshSummary();
}

// Makes a whole new page and swaps it for the one in `content_`. Each section reads the current
// state as it is built, so a running backup or a status message shows again at once. The sections
// connect with their own widgets as context, so the old page's refresh closures are disconnected
// when those widgets go.
void SettingsStorageView::rebuild() {
  auto* page = new SettingsLinearPage();
  page->setObjectName(QStringLiteral("settings-storage-page"));
  page->addWidget(overviewSection());
  page->addWidget(policySection());
  page->addWidget(syncSection());
  page->addWidget(cloudCleanupSection());
  page->addWidget(transferSection());
  page->addStretch();
  replaceSettingsPageContent(*layout_, content_, page);
}

QWidget* SettingsStorageView::overviewSection() {
  auto* box = new QWidget();
  box->setObjectName(QStringLiteral("storage-overview"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* card = new StorageMetricsCard();
  auto* cardLayout = new QGridLayout(card);
  cardLayout->setContentsMargins(18, 14, 18, 14);
  auto* spinner = new SettingsSpinner(20);
  spinner->setObjectName(QStringLiteral("storage-overview-spinner"));
  // Side by side while the card is wide enough, else the count below the size.
  auto* figures = new SettingsFitOrStack(48, 12);
  figures->setObjectName(QStringLiteral("storage-overview-figures"));
  QWidget* size = overviewMetric(settingsText("估算占用"), {}, "storage-usage-value");
  QWidget* count = overviewMetric(settingsText("条目总数"), {}, "storage-item-count-value");
  figures->addItem(size);
  figures->addItem(count);
  // Spinner and figures share one grid cell, and the refresh shows one or the other, so the card's
  // contents don't move when loading ends.
  cardLayout->addWidget(spinner, 0, 0, Qt::AlignCenter);
  cardLayout->addWidget(figures, 0, 0);
  column->addWidget(card);
  auto* note = settingsCaption(
      settingsText("截图、文本、链接会存储完整数据；图片文件和其他文件仅存储路径引用。"));
  column->addWidget(note);

  // These names must equal the ones given to `overviewMetric` above. `findChild` returns null for
  // an unknown name, and the refresh uses both labels without a check.
  auto* sizeValue = size->findChild<QLabel*>(QStringLiteral("storage-usage-value"));
  auto* countValue = count->findChild<QLabel*>(QStringLiteral("storage-item-count-value"));
  // The closure outlives this function, so it holds the widget pointers by value. Its connections
  // hang on `box`, which contains all of these widgets.
  const auto refresh = [this, spinner, figures, sizeValue, countValue] {
    const bool loading = env_.summaryLoading.value();
    spinner->setVisible(loading);
    figures->setVisible(!loading);
    sizeValue->setText(settingsByteCountText(env_.usageBytes.value(), QLocale()));
    // The format text is also the lookup key for the translation, and the count is inserted after
    // the lookup. Keep the `%lld` placeholder when the wording changes.
    countValue->setText(AppLocalization::currentFormattedString(QStringLiteral("%lld 条"),
                                                                {env_.itemCount.value()}));
  };
  refresh();
  observeAll(box, env_.summaryLoading.changed + env_.usageBytes.changed + env_.itemCount.changed,
             refresh);
  return box;
}

QWidget* SettingsStorageView::policySection() {
  auto* section = new SettingsLinearSection();
  section->setObjectName(QStringLiteral("storage-policy"));
  auto* limit = new StorageLimitControl(settingsStorageLimitPresets(), 140);
  limit->setObjectName(QStringLiteral("storage-limit"));
  // The writer asks the flow instead of writing `maxStorageMB`, because a lower limit may delete
  // items and then needs a confirmation first.
  limit->setWriter([this](qint64 mb) { flows_->requestStorageLimit(mb); });
  // Captures its own copy of the binding, so the closure needs only the control and not the view.
  // It serves two triggers: a change of the stored limit, and a flow change that left the stored
  // limit as it was.
  const auto showLimit = [limit, b = env_.maxStorageMB] { limit->setLimit(b.value()); };
  env_.maxStorageMB.observe(limit, showLimit);
  // A refused or cancelled limit shows the stored one again.
  connect(flows_.get(), &SettingsStorageFlows::changed, limit, showLimit);
  section->addWidget(new SettingsLinearRow(
      QStringLiteral("存储空间上限"),
      QStringLiteral(
          "达到设定值后，再新增内容时，系统会自动删除最旧的未收藏且不在自定义分类中的内容。"),
      limit));
  section->addWidget(new SettingsLinearDivider());

  auto* cleanup = new SettingsDropdown(settingsAutoCleanupOptions(), 140, 8);
  cleanup->setObjectName(QStringLiteral("auto-cleanup-days"));
  cleanup->setAccessibilityLabel(QStringLiteral("保留最近"));
  cleanup->setRestoresSettingsFocusOnDismiss(true);
  const auto days = env_.autoCleanupDays;
  // Unlike the storage limit, a new number of days is stored at once, without a question. The
  // closures hold a copy of the binding and don't depend on the view.
  cleanup->setWriter([days](const QVariant& v) { days.write(v.toLongLong()); });
  days.observe(cleanup,
               [cleanup, days] { cleanup->setSelection(QVariant::fromValue(days.value())); });
  section->addWidget(new SettingsLinearRow(
      QStringLiteral("自动清理"),
      QStringLiteral(
          "超过设定天数的内容会在后台自动清理；被收藏或已加入自定义分类的内容不会被自动删除。"),
      cleanup));
  section->addWidget(new SettingsLinearDivider());

  auto* compression = settingsBoundSwitch(
      env_.imageCompression, settingsText("将复制的图片自动压缩（压缩质量85%）"), section);
  compression->setObjectName(QStringLiteral("image-compression"));
  section->addWidget(new SettingsLinearRow(QStringLiteral("图片压缩"),
                                           QStringLiteral("将复制的图片自动压缩（压缩质量85%）"),
                                           compression));
  return section;
}

QWidget* SettingsStorageView::syncSection() {
  auto* section = new SettingsLinearSection();
  section->setObjectName(QStringLiteral("sync-provider"));
  auto* dropdown = new SettingsDropdown(settingsSyncProviderOptions(), 180, 8);
  dropdown->setObjectName(QStringLiteral("sync-provider-dropdown"));
  dropdown->setAccessibilityLabel(QStringLiteral("数据同步"));
  dropdown->setRestoresSettingsFocusOnDismiss(false);
  // Hands the choice to the flow and stores nothing. The refresh below sets the selection from
  // `env_.syncProvider`, so after a cancelled switch the dropdown returns to the provider still
  // stored.
  dropdown->setWriter(
      [this](const QVariant& v) { flows_->selectSyncProvider(SyncProvider(v.toInt())); });
  auto* caption = settingsCaption({});
  caption->setObjectName(QStringLiteral("sync-provider-caption"));
  section->addWidget(
      new SettingsLinearRow(QStringLiteral("数据同步"), {}, trailingColumn(dropdown, caption)));
  auto* divider = new SettingsLinearDivider();
  section->addWidget(divider);

  auto* block = new SyncStatusBlock();
  block->setObjectName(QStringLiteral("sync-status-summary"));
  auto* blockHolder = new QWidget();
  auto* holderLayout = new QVBoxLayout(blockHolder);
  holderLayout->setContentsMargins(16, 10, 16, 12);
  holderLayout->addWidget(block);
  auto* blockLayout = new QHBoxLayout(block);
  blockLayout->setContentsMargins(12, 10, 12, 10);
  blockLayout->setSpacing(10);
  auto* icon = new QLabel();
  icon->setFixedSize(18, 18);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(3);
  auto* status = new QLabel();
  status->setObjectName(QStringLiteral("sync-status-text"));
  status->setFont(interfaceFont(13, QFont::DemiBold));
  status->setWordWrap(true);
  auto* detail = settingsCaption({});
  detail->setObjectName(QStringLiteral("sync-detail-text"));
  texts->addWidget(status);
  texts->addWidget(detail);
  blockLayout->addWidget(icon, 0, Qt::AlignTop);
  blockLayout->addLayout(texts, 1);
  section->addWidget(blockHolder);

  // Copies the whole state each time instead of tracking what changed, so it can run on any signal
  // and in any order.
  const auto refresh = [=, this] {
    dropdown->setSelection(QVariant::fromValue(int(env_.syncProvider.value())));
    dropdown->setEnabled(!flows_->syncProviderDropdownDisabled());
    const QString captionText = flows_->syncProviderCaption();
    caption->setText(captionText);
    caption->setVisible(!captionText.isEmpty());
    // The divider belongs to the status block and hides with it; otherwise the section would end
    // in a stray line.
    const bool shows = flows_->showsSyncStatusSummary();
    divider->setVisible(shows);
    blockHolder->setVisible(shows);
    const SyncStatusLook look = syncStatusLook(env_, SettingsPaint::prefersDarkSurfaces(*block));
    // `tint` is a plain field, so setting it repaints nothing; the `update()` after it asks for
    // the new fill and outline.
    block->tint = look.colour;
    block->update();
    icon->setPixmap(settingsSymbol(look.symbol, QSize(18, 18), look.colour, 2.0));
    status->setText(env_.syncStatusText.value());
    QPalette p = status->palette();
    p.setColor(QPalette::WindowText, look.colour);
    status->setPalette(p);
    const QString detailText = env_.syncDetailText.value();
    detail->setText(detailText);
    // A detail of nothing but spaces counts as empty here, so that it doesn't leave a blank line
    // under the status.
    detail->setVisible(!detailText.trimmed().isEmpty());
  };
  refresh();
  // Any published value that the refresh comes to read needs its signal in this list, or the
  // section stays out of date until something else fires.
  observeAll(section,
             env_.syncProvider.changed + env_.activeSyncProvider.changed +
                 env_.isSwitchingSyncProvider.changed + env_.syncRequiresRelaunch.changed +
                 env_.syncStatusIsError.changed + env_.syncStatusText.changed +
                 env_.syncDetailText.changed + env_.syncActivity.changed +
                 env_.cloudCleanupRunning.changed,
             refresh);
  // The flow's own state, such as a pending or authorizing switch, is not a published value and
  // reaches the section only through this signal.
  connect(flows_.get(), &SettingsStorageFlows::changed, section, refresh);
  return section;
}

QWidget* SettingsStorageView::cloudCleanupSection() {
  auto* section = new SettingsLinearSection();
  section->setObjectName(QStringLiteral("cloud-cleanup"));
  auto* button = settingsButton(QStringLiteral("iCloud"), QStringLiteral("icloud.slash"),
                                SettingsButtonStyle::Destructive);
  button->setObjectName(QStringLiteral("cloud-cleanup-button"));
  // The click deletes nothing by itself. It starts the flow, which refuses or goes on to the
  // password and the two cards of `syncCloudCleanupCard`.
  connect(button, &QPushButton::clicked, this, [this] { flows_->requestCloudCleanup(); });
  auto* statusLine = new QWidget();
  auto* statusLayout = new QHBoxLayout(statusLine);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  statusLayout->setSpacing(6);
  auto* spinner = new SettingsSpinner(12);
  auto* status = settingsCaption({});
  status->setObjectName(QStringLiteral("cloud-cleanup-status"));
  status->setMaximumWidth(320);
  statusLayout->addWidget(spinner, 0, Qt::AlignTop);
  statusLayout->addWidget(status, 1);
  section->addWidget(new SettingsLinearRow(
      QStringLiteral("清理云端数据"), QStringLiteral("仅清理 iCloud 云端备份，不会清除本地数据。"),
      trailingColumn(button, statusLine)));
  const auto refresh = [=, this] {
    button->setEnabled(!flows_->cloudCleanupButtonDisabled());
    const std::optional<QString> text = flows_->cloudCleanupStatusText();
    // The spinner lies inside this line, so it is seen only when there is a status text and the
    // cleanup is running. Without a text the whole line hides and the row holds just the button.
    statusLine->setVisible(text.has_value());
    status->setText(text.value_or(QString()));
    status->setTone(env_.cloudCleanupIsError.value() ? Tone::Red : Tone::Secondary);
    spinner->setVisible(env_.cloudCleanupRunning.value());
  };
  refresh();
  observeAll(section,
             env_.cloudCleanupRunning.changed + env_.cloudCleanupMessage.changed +
                 env_.cloudCleanupIsError.changed,
             refresh);
  connect(flows_.get(), &SettingsStorageFlows::changed, section, refresh);
  return section;
}

QWidget* SettingsStorageView::otherDeviceCopiesRow(QWidget* section) {
  // No iPad or iPhone hands copies to a Linux desktop: whatever the stored value, nothing is
  // stored here, so the switch shows off, out of reach, with the reason.
  auto* otherDevices = new SettingsSwitch(settingsText("存储iPad和iPhone中复制的内容"), section);
  otherDevices->setObjectName(QStringLiteral("other-device-copies"));
  // No binding or writer is attached, so the switch neither reads nor alters the stored setting.
  otherDevices->setOn(false);
  otherDevices->setEnabled(false);
  otherDevices->setToolTip(
      settingsText("这台电脑收不到 iPad 和 iPhone 中复制的内容，此项不可用。"));
  return new SettingsLinearRow(
      QStringLiteral("通用剪贴板"),
      QStringLiteral("这台电脑收不到 iPad 和 iPhone 中复制的内容，此项不可用。"), otherDevices);
}

QWidget* SettingsStorageView::transferSection() {
  auto* section = new SettingsLinearSection();
  section->setObjectName(QStringLiteral("transfer-and-recovery"));
  section->addWidget(otherDeviceCopiesRow(section));
  section->addWidget(new SettingsLinearDivider());

  auto* buttons = new QWidget();
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(8);
  auto* exportButton = settingsButton(QStringLiteral("导出"), QStringLiteral("square.and.arrow.up"),
                                      SettingsButtonStyle::Prominent);
  exportButton->setObjectName(QStringLiteral("backup-export"));
  auto* importButton =
      settingsButton(QStringLiteral("导入"), QStringLiteral("square.and.arrow.down"));
  importButton->setObjectName(QStringLiteral("backup-import"));
  buttonRow->addWidget(exportButton);
  buttonRow->addWidget(importButton);
  connect(exportButton, &QPushButton::clicked, this, [this] { flows_->exportBackup(); });
  connect(importButton, &QPushButton::clicked, this, [this] { flows_->importBackup(); });
  auto* busy = new QWidget();
  auto* busyLayout = new QHBoxLayout(busy);
  busyLayout->setContentsMargins(0, 0, 0, 0);
  busyLayout->setSpacing(6);
  busyLayout->addWidget(new SettingsSpinner(12));
  auto* busyText = settingsCaption(settingsText("处理中…"));
  busyText->setObjectName(QStringLiteral("backup-progress"));
  busyLayout->addWidget(busyText);
  // An export says how far it is, as a share of its items.
  env_.exportProgressPercent.observe(busyText, [this, busyText] {
    // A negative value means there is no share to show, so the general working text appears. For
    // 45 the text ends in " 45%", and 0 still counts as a share and gives " 0%". This observer
    // sets only the text; whether the line is visible is up to the refresh below.
    const int percent = env_.exportProgressPercent.value();
    busyText->setText(percent < 0
                          ? settingsText("处理中…")
                          : settingsText("正在导出…") + QStringLiteral(" %1%").arg(percent));
  });
  section->addWidget(new SettingsLinearRow(QStringLiteral("导入与导出"),
                                           QStringLiteral("注意：文件类型的项目只导出路径。"),
                                           trailingColumn(buttons, busy)));
  auto* backupNote = new SettingsLinearInlineMessage({}, kSettingsRed);
  backupNote->setObjectName(QStringLiteral("backup-status"));
  section->addWidget(backupNote);
  section->addWidget(new SettingsLinearDivider());

  auto* reset = settingsButton(QStringLiteral("重置"), QStringLiteral("trash"),
                               SettingsButtonStyle::Destructive);
  reset->setObjectName(QStringLiteral("application-reset"));
  // Starts the password step. The reset itself waits for the card that `syncCards` shows once
  // `showsResetConfirmation()` holds.
  connect(reset, &QPushButton::clicked, this, [this] { flows_->authorizeReset(); });
  section->addWidget(new SettingsLinearRow(
      QStringLiteral("重置应用"),
      QStringLiteral("重置会永久删除所有历史记录、便笺内容和本地设置，此操作不可撤销。"), reset));
  auto* resetNote = new SettingsLinearInlineMessage({}, kSettingsRed);
  resetNote->setObjectName(QStringLiteral("reset-status"));
  section->addWidget(resetNote);

  // One running flag covers export and import, so both buttons are off during either and neither
  // can be started on top of the other.
  const auto refresh = [=, this] {
    const bool running = flows_->isRunningBackupOperation();
    exportButton->setEnabled(!running);
    importButton->setEnabled(!running);
    busy->setVisible(running);
    const QString backup = flows_->backupStatusMessage().value_or(QString());
    backupNote->setText(backup);
    // The line carries good and bad news alike, so its colour is chosen at each refresh. The reset
    // line below keeps the red it was made with.
    backupNote->setColour(
        flows_->backupStatusIsError()
            ? kSettingsRed
            : SettingsPaint::secondaryLabel(SettingsPaint::prefersDarkSurfaces(*section)));
    backupNote->setVisible(!backup.isEmpty());
    const bool authorizing = flows_->isAuthorizingReset();
    // While the password is being asked for, the button carries the progress text and is disabled,
    // so a second click can't start another request.
    reset->setText(settingsText(authorizing ? "授权中…" : "重置"));
    reset->setEnabled(!authorizing);
    const QString resetText = flows_->resetStatusMessage().value_or(QString());
    resetNote->setText(resetText);
    resetNote->setVisible(!resetText.isEmpty());
  };
  refresh();
  connect(flows_.get(), &SettingsStorageFlows::changed, section, refresh);
  return section;
}

// The `QPointer` turns null by itself when the overlay is destroyed, so a card that is already
// gone is skipped. It is also cleared here at once, without waiting for the overlay's destruction,
// so that the caller can put a new card in its place right away.
void SettingsStorageView::closeCard(QPointer<SettingsLinearConfirmationOverlay>& card) {
  if (card) card->close();
  card = nullptr;
}

// Shows `card` while `wanted` holds (made by `make` the first time), closes it otherwise.
void SettingsStorageView::keepCard(
    QPointer<SettingsLinearConfirmationOverlay>& card, bool wanted,
    const std::function<SettingsLinearConfirmationOverlay*()>& make) {
  // A card that is already open is left as it is, so its texts are those of the moment it was
  // made. `make` runs only while `wanted` holds, which lets the callers below dereference their
  // optional values inside it. If a card vanished while `wanted` still held, the next change would
  // make it again, so a card's buttons must end the flow's state.
  if (wanted && !card)
    card = make();
  else if (!wanted)
    closeCard(card);
}

// The cloud copy's deletion asks twice: a step's card goes when the step changes.
void SettingsStorageView::syncCloudCleanupCard() {
  Flows& f = *flows_;
  // Handles a step change in one call. When the step goes from `First` to `Final`,
  // `cleanupCardStep_` is still `First`, so the open card closes and its pointer becomes null; the
  // next condition then finds no card and makes the one for `Final`. `keepCard` would not do here,
  // as it leaves an open card in place for as long as the cleanup is pending.
  if (cleanupCard_ && (!f.cloudCleanupPending() || cleanupCardStep_ != f.cloudCleanupStep()))
    closeCard(cleanupCard_);
  if (f.cloudCleanupPending() && !cleanupCard_) {
    const bool first = f.cloudCleanupStep() == Flows::CloudCleanupStep::First;
    // Remembers which step the card was made for, since the overlay itself is not asked. Both
    // steps' confirm buttons call `advanceCloudCleanup`, and the flow's own step decides what that
    // means.
    cleanupCardStep_ = f.cloudCleanupStep();
    cleanupCard_ = showSettingsConfirmation(
        *this,
        {first ? AppLocalization::currentFormattedString(QStringLiteral("确认清除 %@ 内容"),
                                                         {QStringLiteral("iCloud")})
               : QStringLiteral("最后确认"),
         first ? QStringLiteral(
                     "这一步只会删除对应云端副本，不会删除当前设备本地数据。继续后还会再确认一次。")
               : QStringLiteral("将删除 iCloud 中的同步剪贴板数据与黑名单数据。该操作不可撤销。"),
         QStringLiteral("exclamationmark.triangle.fill"), kSettingsRed, QStringLiteral("取消"),
         first ? QStringLiteral("继续") : QStringLiteral("确认清除"),
         SettingsButtonStyle::ProminentDestructive, true, QStringLiteral("cloud-cleanup-cancel"),
         QStringLiteral("cloud-cleanup-confirm")},
        [this] { flows_->cancelCloudCleanup(); }, [this] { flows_->advanceCloudCleanup(); });
  }
}

// Runs on each change of the flow and compares what is open with what is wanted, so repeated calls
// without a change do nothing. The outer closures run within this call and may capture by
// reference; the button callbacks live as long as their card and so capture only `this`, never the
// local `f`.
void SettingsStorageView::syncCards() {
  Flows& f = *flows_;
  // Stacked in a fixed order: each later card is made after the earlier ones, so it lies on top.
  keepCard(resetCard_, bool(f.showsResetConfirmation()), [&] {
    return showSettingsConfirmation(
        *this,
        {QStringLiteral("确认重置"),
         QStringLiteral("此操作将删除所有历史记录、便笺内容和本地设置，且无法恢复。确定要继续吗？"),
         QStringLiteral("exclamationmark.triangle.fill"), kSettingsOrange, QStringLiteral("取消"),
         QStringLiteral("确认重置"), SettingsButtonStyle::ProminentDestructive, true,
         QStringLiteral("reset-cancel"), QStringLiteral("reset-confirm")},
        [this] { flows_->cancelReset(); }, [this] { flows_->confirmReset(); });
  });

  // The conversion asks whether a switch is pending, not to which provider, so a pending switch to
  // `Local` opens the card just the same.
  keepCard(syncCard_, bool(f.pendingSyncProviderSwitch()), [&] {
    return showSettingsConfirmation(
        *this,
        {QStringLiteral("切换同步方式"),
         QStringLiteral("切换同步方式将会断开当前的同步链接，确认切换吗？"),
         QStringLiteral("arrow.triangle.2.circlepath"), SettingsStyle::accentColor(),
         QStringLiteral("取消"), QStringLiteral("确认切换"), SettingsButtonStyle::Prominent, true,
         QStringLiteral("sync-switch-cancel"), QStringLiteral("sync-switch-confirm")},
        [this] { flows_->cancelSyncProviderSwitch(); },
        [this] { flows_->confirmSyncProviderSwitch(); });
  });

  // Offers no cancel text, and its cancel callback does nothing: the card stays wanted until
  // `showsRelaunchCard()` turns false. The button calls `restartApplication` if one was supplied.
  keepCard(relaunchCard_, bool(f.showsRelaunchCard()), [&] {
    return showSettingsConfirmation(
        *this,
        {QStringLiteral("需要重启应用"), QStringLiteral("此设定需要在重启本应用后生效。"),
         QStringLiteral("arrow.clockwise.circle.fill"), SettingsStyle::accentColor(), QString(),
         QStringLiteral("重启应用"), SettingsButtonStyle::Prominent, false, QString(),
         QStringLiteral("sync-relaunch")},
        [] {},
        [this] {
          if (env_.restartApplication) env_.restartApplication();
        });
  });

  syncCloudCleanupCard();

  // Both callbacks dismiss the alert, so it is cleared in the flow whichever way the card is left.
  keepCard(blockedCard_, bool(f.blockedAlert()), [&] {
    return showSettingsConfirmation(
        *this,
        {f.blockedAlert()->title, f.blockedAlert()->message,
         QStringLiteral("exclamationmark.triangle.fill"), kSettingsOrange, QString(),
         QStringLiteral("确定"), SettingsButtonStyle::Prominent, true, QString(),
         QStringLiteral("cloud-cleanup-blocked-ok")},
        [this] { flows_->dismissBlockedAlert(); }, [this] { flows_->dismissBlockedAlert(); });
  });

  // The item count is the one held with the pending limit, put into the text when the card is
  // made. Either button goes back to the flow, whose change then also makes the limit control in
  // `policySection` show the stored value.
  keepCard(limitCard_, bool(f.pendingStorageLimit()), [&] {
    return showSettingsConfirmation(
        *this,
        {QStringLiteral("降低存储空间上限"),
         AppLocalization::currentFormattedString(QStringLiteral("将删除约 %lld 条内容"),
                                                 {f.pendingStorageLimit()->itemCount}),
         QStringLiteral("exclamationmark.triangle.fill"), kSettingsOrange, QStringLiteral("取消"),
         QStringLiteral("删除并应用"), SettingsButtonStyle::ProminentDestructive, true,
         QStringLiteral("storage-limit-cancel"), QStringLiteral("storage-limit-confirm")},
        [this] { flows_->cancelStorageLimit(); }, [this] { flows_->confirmStorageLimit(); });
  });
}

} // namespace olvu
