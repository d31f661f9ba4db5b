/*
 * Builds the authorization settings page and keeps it in step with what the session allows.
 * Construction and a language change build a new page; the other events only redraw the widgets
 * already there. The builder methods register closures in redrawers_, and redraw() runs them to
 * copy the current answers into badges, buttons and folder rows. Screen capture is read into
 * screenGranted_ before a redraw, while posting keys, disk access and the folder list are asked
 * during it. Asking for a permission redraws at once and then starts the delayed re-reads, because
 * the answer may change later. The click handlers take a button's last known frame from
 * buttonFrames_ to tell a guide or request where it was started.
 */
#include "settings/pages/settings_authorization_view.h"

#include "foundation/app_localization.h"
#include "settings/pages/settings_page_kit.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_overlays.h"
#include "settings/shell/settings_page_containers.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace olvu {
namespace {

using Tone = SettingsToneLabel::Tone;

// The red flag picks both the icon tint and the text tone; otherwise the icon takes the accent
// colour and the text the secondary tone. The box is returned without a parent, so the caller has
// to put it into a layout that adopts it.
QWidget* notice(const char* text, bool red) {
  auto* box = new QWidget();
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* icon = new QLabel();
  const QColor tint = red ? kSettingsRed : SettingsStyle::accentColor();
  icon->setPixmap(settingsSymbol(QStringLiteral("info.circle.fill"), QSize(13, 13), tint, 2.0));
  auto* label = settingsCaption(settingsText(text), red ? Tone::Red : Tone::Secondary);
  // Top alignment keeps the icon beside the first line when the text wraps.
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(label, 1);
  return box;
}

} // namespace

// The schedule is built from env_, not from the moved-out parameter. This relies on env_ being
// declared before schedule_ in the class, since members are initialised in declaration order.
SettingsAuthorizationView::SettingsAuthorizationView(SettingsAuthorizationEnvironment environment,
                                                     QWidget* parent)
    : QWidget(parent), env_(std::move(environment)),
      schedule_(std::make_unique<SettingsPermissionRefreshSchedule>(env_.clock ? *env_.clock
                                                                               : Clock::system())) {
  setObjectName(QStringLiteral("settings-authorization-view"));
  // The shown screen status starts as the session's answer now.
  screenGranted_ = env_.canCaptureScreen && env_.canCaptureScreen();
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  if (env_.languageChanged)
    connect(env_.languageChanged, &PublishedSignal::changed, this,
            &SettingsAuthorizationView::rebuild);
  // Only the change to the active state counts; going inactive or hidden leaves the statuses as
  // they were last read.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive) applicationBecameActive();
  });
  // These sources change values but no fixed texts, so a redraw of the existing widgets is enough.
  // Null entries in the lists are skipped.
  for (PublishedSignal* signal :
       env_.foldersChanged + env_.searchesWholeDisk.changed + env_.refusedShortcutsChanged)
    if (signal)
      connect(signal, &PublishedSignal::changed, this, &SettingsAuthorizationView::redraw);
  // Comes last because rebuild() puts the page into layout_ and ends with a redraw that reads
  // screenGranted_.
  rebuild();
}

// The card's buttons call back into this view, so a card that is still open is closed before the
// view goes away.
SettingsAuthorizationView::~SettingsAuthorizationView() {
  closeRestartCard();
}

// Permissions may have changed while the page was hidden. Showing it reads them once and starts no
// delayed re-reads.
void SettingsAuthorizationView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshSystemPermissionStatuses();
}

// The screen answer has to be stored before redraw(), because the screen recording row draws from
// screenGranted_ and does not ask again. The typing and selected-text monitors are brought in line
// in the same pass, so they follow every status refresh, including the delayed ones.
void SettingsAuthorizationView::refreshSystemPermissionStatuses() {
  screenGranted_ = env_.canCaptureScreen && env_.canCaptureScreen();
  ++permissionRefreshToken_;
  // Without a canListenToKeys callback the monitors are told that listening is not allowed.
  if (env_.rearmPetTypingMonitors)
    env_.rearmPetTypingMonitors(env_.canListenToKeys && env_.canListenToKeys());
  if (env_.refreshSelectedTextMonitoring) env_.refreshSelectedTextMonitoring();
  redraw();
}

// Each delayed pass does the same full refresh as a direct one and also advances the disk access
// token. A permission granted shortly after the first read is picked up this way.
void SettingsAuthorizationView::scheduleSystemPermissionStatusRefreshes() {
  schedule_->schedule([this] {
    ++fullDiskAccessRefreshToken_;
    refreshSystemPermissionStatuses();
  });
}

// The immediate read shows what was changed while another application was in front; the delayed
// passes catch answers that arrive later.
void SettingsAuthorizationView::applicationBecameActive() {
  ++fullDiskAccessRefreshToken_;
  refreshSystemPermissionStatuses();
  scheduleSystemPermissionStatusRefreshes();
}

// Every press re-reads the statuses, but only one restart card can be open. A second press with
// the card still up refreshes and returns. restartCard_ is a QPointer, so it also turns null when
// the card is destroyed by other means, and the next press can open a new one.
void SettingsAuthorizationView::pressRefreshButton() {
  ++fullDiskAccessRefreshToken_;
  refreshSystemPermissionStatuses();
  if (restartCard_) return;
  restartCard_ = showSettingsConfirmation(
      *this,
      {QStringLiteral("提示"), QStringLiteral("已刷新权限。如仍无法使用，请重启Olvu。"),
       QStringLiteral("info.circle.fill"), SettingsStyle::accentColor(), QStringLiteral("关闭"),
       QStringLiteral("重启Olvu"), SettingsButtonStyle::Prominent, true,
       QStringLiteral("refresh-restart-close"), QStringLiteral("refresh-restart-confirm")},
      [this] { closeRestartCard(); },
      [this] {
        if (env_.restartApplication) env_.restartApplication();
      });
}

// The pointer is cleared at once, whether or not the closed widget still exists for a moment.
// showsRefreshRestartNotice() is then false and a new card may open. Does nothing when no card is
// open.
void SettingsAuthorizationView::closeRestartCard() {
  if (restartCard_) restartCard_->close();
  restartCard_ = nullptr;
}

// Takes the path for a permission that is still missing. The frame is the button's last reported
// rectangle, or nullopt when none has been reported yet.
void SettingsAuthorizationView::requestPermission(SettingsPermissionKind kind) {
  const std::optional<QRect> frame = buttonFrames_.contains(int(kind))
                                         ? std::optional(buttonFrames_.value(int(kind)))
                                         : std::nullopt;
  // Accessibility has a request of its own; the other kinds are sent to their guide.
  if (kind == SettingsPermissionKind::Accessibility) {
    if (env_.requestPasteAutomationPermission) env_.requestPasteAutomationPermission(frame);
  } else if (env_.presentGuide) {
    env_.presentGuide(kind, frame);
  }
  // The request may return before the user has answered, so one read now is followed by the
  // delayed ones.
  refreshSystemPermissionStatuses();
  scheduleSystemPermissionStatusRefreshes();
}

// Used by a row whose permission is already granted. It only presents the guide, for Accessibility
// too, and neither re-reads the statuses nor starts the schedule.
void SettingsAuthorizationView::openSystemSettings(SettingsPermissionKind kind) {
  if (!env_.presentGuide) return;
  env_.presentGuide(kind, buttonFrames_.contains(int(kind))
                              ? std::optional(buttonFrames_.value(int(kind)))
                              : std::nullopt);
}

// A plain redraw() is enough for the immediate update, because redrawFileSearch() asks for disk
// access itself. The delayed passes then do the full refresh.
void SettingsAuthorizationView::pressFullDiskAccessButton() {
  const int key = int(SettingsPermissionKind::FullDiskAccess);
  if (env_.requestFullDiskAccess)
    env_.requestFullDiskAccess(buttonFrames_.contains(key) ? std::optional(buttonFrames_.value(key))
                                                           : std::nullopt);
  ++fullDiskAccessRefreshToken_;
  redraw();
  scheduleSystemPermissionStatusRefreshes();
}

// What counts depends on the scope. With the whole disk chosen, only the disk access answer
// matters, even if folders are listed; otherwise one listed folder is enough, whatever its
// unavailable flag says. A missing callback counts as not authorized.
bool SettingsAuthorizationView::hasFileSearchAuthorization() const {
  if (env_.searchesWholeDisk.value()) return env_.canAccessFullDisk && env_.canAccessFullDisk();
  return env_.folders && !env_.folders().isEmpty();
}

void SettingsAuthorizationView::addFolder() {
  if (!env_.chooseFolder || !env_.addFolder) return;
  const std::optional<QString> path = env_.chooseFolder();
  // A cancelled choice leaves an earlier note as it is.
  if (!path) return;
  const QString note = env_.addFolder(*path);
  // An empty note hides the label, so a successful add also clears the message of a failed one.
  // The folder rows are not touched here; they follow the foldersChanged signals.
  if (folderNote_) {
    folderNote_->setText(note);
    folderNote_->setVisible(!note.isEmpty());
  }
}

// The closures run in the order they were registered. None of them may cause a rebuild(), since
// that clears the list being walked here.
void SettingsAuthorizationView::redraw() {
  for (const auto& redrawer : redrawers_)
    redrawer();
}

// Builds the whole page anew so that its texts are looked up in the current language. A folder
// note on show is not carried over, while buttonFrames_ keeps its old rectangles until the new
// buttons report theirs.
void SettingsAuthorizationView::rebuild() {
  // The closures hold plain pointers to widgets of the old page, so they must be dropped before
  // that page is replaced.
  redrawers_.clear();
  auto* page = new SettingsPage();
  page->setObjectName(QStringLiteral("settings-authorization-page"));
  auto* refresh = settingsButton(QStringLiteral("刷新状态"), QStringLiteral("arrow.clockwise"));
  refresh->setObjectName(QStringLiteral("permission-refresh"));
  connect(refresh, &QPushButton::clicked, this, &SettingsAuthorizationView::pressRefreshButton);
  auto* card = new SettingsSectionCard(QStringLiteral("授权项目"), {}, nullptr, refresh);
  card->setObjectName(QStringLiteral("permission-card"));
  card->addWidget(
      permissionRow(SettingsPermissionKind::Accessibility, "figure.wave", "辅助功能",
                    "授权后，Olvu可将选中的剪贴板内容直接粘贴到目标位置，也可解锁更多隐藏功能。"));
  card->addWidget(settingsSectionDivider());
  card->addWidget(permissionRow(SettingsPermissionKind::ScreenRecording, "rectangle.dashed",
                                "屏幕录制", "授权后Olvu可以帮助你进行截图和滚动截图。"));
  card->addWidget(settingsSectionDivider());
  card->addWidget(fileSearchBlock());
  page->addWidget(card);

  // The global shortcuts the desktop would not give Olvu.
  auto* refused = new QWidget();
  refused->setObjectName(QStringLiteral("refused-shortcuts"));
  auto* refusedRow = new QHBoxLayout(refused);
  refusedRow->setContentsMargins(0, 0, 0, 0);
  auto* refusedText = settingsCaption({}, Tone::Red);
  auto* toShortcuts = settingsButton(QStringLiteral("快捷键设置"), {});
  toShortcuts->setObjectName(QStringLiteral("open-shortcuts-page"));
  connect(toShortcuts, &QPushButton::clicked, this, [this] {
    if (env_.openShortcutsPage) env_.openShortcutsPage();
  });
  refusedRow->addWidget(refusedText, 1);
  refusedRow->addWidget(toShortcuts, 0, Qt::AlignTop);
  page->addWidget(refused);
  // The titles arrive as source texts and are translated at each redraw. Two titles A and B give
  // the lead text followed by "A、B"; with no titles the whole row is hidden, including its button.
  redrawers_.append([this, refused, refusedText] {
    QStringList titles = env_.refusedShortcutTitles ? env_.refusedShortcutTitles() : QStringList();
    for (QString& title : titles)
      title = settingsText(title.toUtf8().constData());
    refused->setVisible(!titles.isEmpty());
    refusedText->setText(settingsText("以下全局快捷键被桌面占用，未能生效：") +
                         titles.join(QStringLiteral("、")));
  });

  page->addWidget(notice("请注意：上述部分授权需要在Olvu重启后生效。", false));
  page->addWidget(notice(
      "本软件中的ocr识别、翻译、搜索等功能全部在本机完成，不会将您的数据上传至网络。", true));
  page->addStretch();
  replaceSettingsPageContent(*layout_, content_, page);
  // The new widgets carry no status yet; this first redraw sets the badges, button looks, scope
  // and folder rows.
  redraw();
}

// Lays out the fixed parts of one row and registers a closure for those that depend on the
// permission.
QWidget* SettingsAuthorizationView::permissionRow(SettingsPermissionKind kind, const char* symbol,
                                                  const char* title, const char* description) {
  auto* row = new QWidget();
  // Meant for Accessibility and ScreenRecording only: another kind would get the screen recording
  // name here and its status in the redraw below.
  row->setObjectName(kind == SettingsPermissionKind::Accessibility
                         ? QStringLiteral("permission-accessibility")
                         : QStringLiteral("permission-screen-recording"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 4, 0, 4);
  layout->setSpacing(12);
  auto* icon = new SettingsPermissionIcon(QString::fromLatin1(symbol));
  layout->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(3);
  auto* titleLine = new QHBoxLayout();
  titleLine->setSpacing(8);
  auto* titleLabel = new SettingsToneLabel(settingsText(title), Tone::Primary);
  titleLabel->setFont(interfaceFont(13, QFont::DemiBold));
  auto* badge = new SettingsGrantBadge();
  badge->setObjectName(QStringLiteral("permission-badge"));
  titleLine->addWidget(titleLabel);
  titleLine->addWidget(badge);
  titleLine->addStretch(1);
  texts->addLayout(titleLine);
  texts->addWidget(settingsCaption(settingsText(description)));
  layout->addLayout(texts, 1);
  auto* button = settingsButton(QStringLiteral("打开系统设置"), QStringLiteral("gearshape"));
  button->setObjectName(QStringLiteral("permission-action"));
  layout->addWidget(button, 0, Qt::AlignVCenter);
  // Stores the newest rectangle under the kind, for requestPermission() and openSystemSettings()
  // to pass on.
  new SettingsScreenFrameReader(
      *button, [this, kind](const QRect& frame) { buttonFrames_.insert(int(kind), frame); });
  // Shared by the click handler and the redraw closure, which both outlive this function. A click
  // therefore acts on the status the button was last drawn with, not on a fresh answer.
  auto granted = std::make_shared<bool>(false);
  connect(button, &QPushButton::clicked, this, [this, kind, granted] {
    if (*granted)
      openSystemSettings(kind);
    else
      requestPermission(kind);
  });
  redrawers_.append([this, kind, icon, badge, button, granted] {
    // Posting keys is asked afresh every time the rows are drawn; the screen status is kept.
    *granted = kind == SettingsPermissionKind::Accessibility
                   ? (env_.canPostKeys && env_.canPostKeys())
                   : screenGranted_;
    icon->setGranted(*granted);
    badge->setGranted(*granted);
    // Gives three looks. Missing Accessibility offers the request with a plus icon on blue,
    // missing screen recording keeps the settings text and gear on blue, and a granted permission
    // shows the settings text and gear without the fill.
    const bool accessibilityMissing = !*granted && kind == SettingsPermissionKind::Accessibility;
    button->setText(settingsText(accessibilityMissing ? "申请权限" : "打开系统设置"));
    // The symbol is painted in a fixed colour and does not follow the style sheet, so it is
    // matched to the button text here: white on the blue fill.
    const QColor tint = *granted ? button->palette().color(QPalette::ButtonText) : Qt::white;
    button->setIcon(QIcon(settingsSymbol(accessibilityMissing ? QStringLiteral("plus.circle")
                                                              : QStringLiteral("gearshape"),
                                         QSize(13, 13), tint, 2.0)));
    // The empty sheet takes away the blue fill set while the permission was missing.
    button->setStyleSheet(
        *granted ? QString()
                 : QStringLiteral("QPushButton { background: #476EF8; color: white; border: none;"
                                  " border-radius: 6px; padding: 4px 10px; }"));
  });
  return row;
}

// The widgets of the file-search block that its redraw updates.
struct SettingsAuthorizationView::FileSearchViews {
  // Plain pointers that do not own the widgets. fileSearchBlock(), fullDiskAccessRow() and
  // searchFolderList() each fill a part, and all must be set before the first redraw, which uses
  // them unchecked.
  SettingsPermissionIcon* icon = nullptr;
  SettingsGrantBadge* badge = nullptr;
  QRadioButton* whole = nullptr;
  QRadioButton* folders = nullptr;
  QWidget* diskRow = nullptr;
  QLabel* dot = nullptr;
  QLabel* diskStatus = nullptr;
  QWidget* list = nullptr;
  QLabel* count = nullptr;
  QWidget* rows = nullptr;
  QVBoxLayout* rowsLayout = nullptr;
};

QWidget* SettingsAuthorizationView::fileSearchBlock() {
  // Held by shared pointer because the redraw closure goes on using it after this function
  // returns; clearing redrawers_ releases it.
  auto views = std::make_shared<FileSearchViews>();
  auto* block = new QWidget();
  block->setObjectName(QStringLiteral("file-search-block"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(8);
  auto* header = new QHBoxLayout();
  header->setSpacing(12);
  views->icon = new SettingsPermissionIcon(QStringLiteral("externaldrive.badge.checkmark"));
  header->addWidget(views->icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(3);
  auto* titleLine = new QHBoxLayout();
  titleLine->setSpacing(8);
  auto* title = new SettingsToneLabel(settingsText("文件搜索"), Tone::Primary);
  title->setFont(interfaceFont(13, QFont::DemiBold));
  views->badge = new SettingsGrantBadge();
  views->badge->setObjectName(QStringLiteral("file-search-badge"));
  titleLine->addWidget(title);
  titleLine->addWidget(views->badge);
  titleLine->addStretch(1);
  texts->addLayout(titleLine);
  texts->addWidget(settingsCaption(settingsText("配置快捷粘贴窗口左上角的【文件】搜索能力。")));
  header->addLayout(texts, 1);
  column->addLayout(header);

  // The scope and what belongs to it start under the title, not under the icon.
  auto* body = new QWidget();
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(46, 0, 0, 0);
  bodyLayout->setSpacing(8);
  auto* scope = new QWidget();
  scope->setAccessibleName(settingsText("文件搜索范围"));
  auto* scopeRow = new QHBoxLayout(scope);
  scopeRow->setContentsMargins(0, 0, 0, 0);
  scopeRow->setSpacing(16);
  views->whole = new QRadioButton(settingsText("完全磁盘访问"));
  views->whole->setObjectName(QStringLiteral("scope-full-disk"));
  views->folders = new QRadioButton(settingsText("可访问目录"));
  views->folders->setObjectName(QStringLiteral("scope-folders"));
  scopeRow->addWidget(views->whole);
  scopeRow->addWidget(views->folders);
  scopeRow->addStretch(1);
  // Connected to clicked, not toggled: setChecked() in the redraw emits toggled but never clicked,
  // so drawing the stored scope does not write it back.
  connect(views->whole, &QRadioButton::clicked, this,
          [this] { env_.searchesWholeDisk.write(true); });
  connect(views->folders, &QRadioButton::clicked, this,
          [this] { env_.searchesWholeDisk.write(false); });
  bodyLayout->addWidget(scope);
  bodyLayout->addWidget(fullDiskAccessRow(*views));
  bodyLayout->addWidget(searchFolderList(*views));
  column->addWidget(body);

  // Registered once the two builders above have filled in their part of the views.
  redrawers_.append([this, views] { redrawFileSearch(*views); });
  return block;
}

// The row for the whole-disk scope. Its dot colour and status text are left to redrawFileSearch();
// the button's frame is stored under FullDiskAccess, where pressFullDiskAccessButton() looks it
// up.
QWidget* SettingsAuthorizationView::fullDiskAccessRow(FileSearchViews& views) {
  views.diskRow = new QWidget();
  views.diskRow->setObjectName(QStringLiteral("full-disk-access"));
  auto* diskLayout = new QHBoxLayout(views.diskRow);
  diskLayout->setContentsMargins(0, 0, 0, 0);
  diskLayout->setSpacing(8);
  views.dot = new QLabel(QStringLiteral("●"));
  views.dot->setFont(interfaceFont(8));
  views.diskStatus = settingsCaption({});
  views.diskStatus->setObjectName(QStringLiteral("full-disk-access-status"));
  auto* diskButton = settingsButton(QStringLiteral("打开系统设置"), QStringLiteral("gearshape"));
  diskButton->setObjectName(QStringLiteral("full-disk-access-button"));
  new SettingsScreenFrameReader(*diskButton, [this](const QRect& frame) {
    buttonFrames_.insert(int(SettingsPermissionKind::FullDiskAccess), frame);
  });
  connect(diskButton, &QPushButton::clicked, this,
          &SettingsAuthorizationView::pressFullDiskAccessButton);
  diskLayout->addWidget(views.dot);
  diskLayout->addWidget(views.diskStatus, 1);
  diskLayout->addWidget(diskButton);
  return views.diskRow;
}

// The part for the folder scope: a header with the count, the note line and a container for the
// rows.
QWidget* SettingsAuthorizationView::searchFolderList(FileSearchViews& views) {
  views.list = new QWidget();
  views.list->setObjectName(QStringLiteral("search-folders"));
  auto* listLayout = new QVBoxLayout(views.list);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(6);
  auto* listHeader = new QHBoxLayout();
  listHeader->setSpacing(8);
  auto* listTitle = new SettingsToneLabel(settingsText("已授权目录"), Tone::Primary);
  listTitle->setFont(interfaceFont(11, QFont::DemiBold));
  views.count = settingsCaption({});
  views.count->setObjectName(QStringLiteral("search-folder-count"));
  views.count->setWordWrap(false);
  auto* add = settingsButton(QStringLiteral("添加目录"), QStringLiteral("plus"));
  add->setObjectName(QStringLiteral("search-folder-add"));
  connect(add, &QPushButton::clicked, this, &SettingsAuthorizationView::addFolder);
  listHeader->addWidget(listTitle);
  listHeader->addWidget(views.count);
  listHeader->addStretch(1);
  listHeader->addWidget(add);
  listLayout->addLayout(listHeader);
  // Kept as a member and not in the views, because addFolder() sets it outside a redraw. It starts
  // hidden and each rebuild points it at the new label.
  folderNote_ = new SettingsLinearInlineMessage({}, kSettingsRed);
  folderNote_->setObjectName(QStringLiteral("search-folder-note"));
  folderNote_->hide();
  listLayout->addWidget(folderNote_);
  // The rows have a container of their own, so a redraw can empty its layout without touching the
  // header or the note.
  views.rows = new QWidget();
  views.rowsLayout = new QVBoxLayout(views.rows);
  views.rowsLayout->setContentsMargins(0, 0, 0, 0);
  views.rowsLayout->setSpacing(4);
  listLayout->addWidget(views.rows);
  return views.list;
}

void SettingsAuthorizationView::redrawFileSearch(const FileSearchViews& views) {
  const bool wholeDisk = env_.searchesWholeDisk.value();
  // The two buttons share a parent and exclude each other. When the scope changes from whole disk
  // to folders, unchecking the first has no effect, as Qt keeps one of the group checked; checking
  // the second on the next line then moves the mark.
  views.whole->setChecked(wholeDisk);
  views.folders->setChecked(!wholeDisk);
  const bool authorized = hasFileSearchAuthorization();
  views.icon->setGranted(authorized);
  views.badge->setGranted(authorized);
  views.diskRow->setVisible(wholeDisk);
  views.list->setVisible(!wholeDisk);
  // Asked apart from the authorization above, since in the folder scope that one says nothing
  // about disk access.
  const bool fullDisk = env_.canAccessFullDisk && env_.canAccessFullDisk();
  QPalette p = views.dot->palette();
  p.setColor(QPalette::WindowText, fullDisk ? kSettingsGreen : kSettingsOrange);
  views.dot->setPalette(p);
  views.diskStatus->setText(
      settingsText(fullDisk ? "已检测到完全磁盘访问" : "未检测到完全磁盘访问"));
  // The list is fetched once, so the count and the rows agree. Unavailable folders are counted
  // too: two usable and one unavailable make 3.
  const QList<SettingsSearchFolder> entries =
      env_.folders ? env_.folders() : QList<SettingsSearchFolder>();
  views.count->setText(
      AppLocalization::currentFormattedString(QStringLiteral("%lld 个"), {qint64(entries.size())}));
  // takeAt() hands over the layout item but not its widget, so both are disposed of here. A widget
  // is hidden at once because deleteLater() removes it only when control is back in the event
  // loop, and until then it would show among the new rows.
  while (QLayoutItem* item = views.rowsLayout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  for (const SettingsSearchFolder& entry : entries)
    addSearchFolderRow(*views.rowsLayout, entry);
  // An empty container is hidden so that it takes no room in the list layout.
  views.rows->setVisible(!entries.isEmpty());
}

void SettingsAuthorizationView::addSearchFolderRow(QVBoxLayout& rows,
                                                   const SettingsSearchFolder& entry) {
  auto* row = new QWidget();
  row->setObjectName(QStringLiteral("search-folder-row"));
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(8);
  auto* folderIcon = new QLabel();
  folderIcon->setPixmap(
      settingsSymbol(QStringLiteral("folder"), QSize(14, 14), QColor(142, 142, 147), 2.0));
  auto* path = new QLabel();
  path->setObjectName(QStringLiteral("search-folder-path"));
  path->setFont(interfaceFont(11));
  path->setMinimumWidth(80);
  // With the Ignored policy a long path does not widen the page; the label takes the space left
  // over, down to its minimum of 80.
  path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // One line, shortened in the middle so both ends stay readable.
  path->setText(entry.path);
  // The tooltip and the property keep the whole path, as the visible text may be shortened below.
  path->setToolTip(entry.path);
  path->setProperty("fullPath", entry.path);
  rowLayout->addWidget(folderIcon);
  rowLayout->addWidget(path, 1);
  // An unavailable folder is only marked; its row keeps the path and the remove button.
  if (entry.unavailable) {
    auto* gone = settingsCaption(settingsText("不可用"), Tone::Orange);
    gone->setObjectName(QStringLiteral("search-folder-unavailable"));
    gone->setWordWrap(false);
    rowLayout->addWidget(gone);
  }
  auto* remove = settingsButton(QStringLiteral("移除"), QStringLiteral("minus.circle"),
                                SettingsButtonStyle::Destructive);
  remove->setObjectName(QStringLiteral("search-folder-remove"));
  // Copied because entry refers to the caller's list, which is gone by the time the button is
  // clicked.
  const QUuid id = entry.id;
  // Queued so that the removal runs after the button has finished handling its click. A change to
  // the folders redraws the list, which discards this row together with the button.
  connect(
      remove, &QPushButton::clicked, this,
      [this, id] {
        if (env_.removeFolder) env_.removeFolder(id);
      },
      Qt::QueuedConnection);
  rowLayout->addWidget(remove);
  rows.addWidget(row);
  // Measured with the label's own font against a fixed 420 pixels, not the label's current width.
  // A path 300 pixels wide stays whole, while one of 600 loses its middle to an ellipsis.
  path->setText(path->fontMetrics().elidedText(entry.path, Qt::ElideMiddle, 420));
}

} // namespace olvu
