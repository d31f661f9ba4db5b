/*
 * Builds the privacy page as two cards, a masking switch and an application blacklist, from the
 * bindings and callbacks in env_. A language change rebuilds the whole page, while a blacklist
 * change rebuilds only what is inside listHolder_; both paths end in rebuildList, which reads the
 * list afresh. The holder, the list area and the note are QPointers into the current page, so they
 * turn null once their widgets are destroyed. Icons arrive on a separate path and only update rows
 * that already exist.
 */
#include "settings/pages/settings_privacy_view.h"

#include "foundation/app_localization.h"
#include "settings/pages/settings_page_kit.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_page_containers.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace olvu {
namespace {

using Tone = SettingsToneLabel::Tone;

// One blacklisted application on its rounded field.
class BlacklistAppRow final : public QWidget {
public:
  BlacklistAppRow(const SettingsPrivacyEnvironment& env, const BlacklistApp& app) {
    setObjectName(QStringLiteral("blacklist-row"));
    // The icon observer in rebuildList reads this property back to find the row's icon again.
    setProperty("bundleId", app.bundleId);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    icon_ = new QLabel();
    icon_->setFixedSize(34, 34);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* name = new SettingsToneLabel(app.appName, Tone::Primary);
    name->setFont(interfaceFont(13, QFont::DemiBold));
    name->setWordWrap(true);
    // Caps the wrapped name at about two lines: a line spacing of 16 gives at most 34 pixels.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    auto* id = new SettingsToneLabel(app.bundleId, Tone::Secondary);
    id->setObjectName(QStringLiteral("blacklist-bundle-id"));
    id->setFont(interfaceFont(11));
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The date is converted to local time before it is split, so day and hour belong to the same
    // time zone. The formats follow the system locale, not the interface language.
    const QLocale system = QLocale::system();
    const QString when = system.toString(app.addedDate.toLocalTime().date(), QLocale::ShortFormat) +
                         QLatin1Char(' ') +
                         system.toString(app.addedDate.toLocalTime().time(), QLocale::ShortFormat);
    auto* caption = new SettingsToneLabel(
        AppLocalization::currentFormattedString(QStringLiteral("加入时间：%@"), {when}),
        Tone::Secondary);
    caption->setFont(interfaceFont(10));
    texts->addWidget(name);
    texts->addWidget(id);
    texts->addWidget(caption);
    row->addLayout(texts, 1);
    auto* remove = settingsButton(QStringLiteral("移除"), {}, SettingsButtonStyle::Destructive);
    remove->setObjectName(QStringLiteral("blacklist-remove"));
    row->addWidget(remove, 0, Qt::AlignTop);
    // The handler captures copies, because `app` and `env` are references that need not outlive
    // this constructor.
    const QString bundleId = app.bundleId;
    const auto removeApp = env.removeApplication;
    // Queued: the row goes with the list the removal rebuilds.
    connect(
        remove, &QPushButton::clicked, this,
        [removeApp, bundleId] {
          if (removeApp) removeApp(bundleId);
        },
        Qt::QueuedConnection);
    setAccessibleName(app.appName);
  }

  void showIcon(const QImage& image) {
    if (!image.isNull()) {
      // Scaled in two steps that keep the proportions: a 512×256 image becomes 68×34, then 34×17.
      icon_->setPixmap(
          QPixmap::fromImage(image.scaled(68, 68, Qt::KeepAspectRatio, Qt::SmoothTransformation))
              .scaled(34, 34, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      return;
    }
    // The generic application icon until the application's own is in.
    icon_->setPixmap(settingsSymbol(
        QStringLiteral("app"), QSize(34, 34),
        SettingsPaint::secondaryLabel(SettingsPaint::prefersDarkSurfaces(*this)), 2.0));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SettingsPalette palette =
        SettingsStyle::palette(SettingsPaint::prefersDarkSurfaces(*this));
    QPainterPath path;
    // The inset of half a pixel keeps the 1-pixel outline, which is centred on the path, from
    // being clipped at the widget's edges.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, palette.inlineFieldFill);
    painter.setPen(QPen(palette.subtleStroke, 1));
    painter.drawPath(path);
  }

private:
  QLabel* icon_ = nullptr;
};

} // namespace

// Leaves 258 pixels of the page to everything but the list, with a floor of 360: a page of 900
// gives 642, while one of 500 gives 360 instead of 242. The floor applies below a page height of
// 618.
int SettingsPrivacyView::listMaximumHeight(int pageHeight) {
  return std::max(pageHeight - 258, 360);
}

SettingsPrivacyView::SettingsPrivacyView(SettingsPrivacyEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
  setObjectName(QStringLiteral("settings-privacy-view"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  if (env_.languageChanged)
    connect(env_.languageChanged, &PublishedSignal::changed, this, &SettingsPrivacyView::rebuild);
  // Should the handler be called at once, rebuildList finds no listHolder_ yet and returns; the
  // rebuild below then fills the list.
  if (env_.observeBlacklist) env_.observeBlacklist(this, [this] { rebuildList(); });
  rebuild();
}

// Makes a complete new page, swaps it in for the old one and then fills its list. A note on
// display is lost with the old page, since the new one starts empty and hidden.
void SettingsPrivacyView::rebuild() {
  auto* page = new SettingsPage();
  page->setObjectName(QStringLiteral("settings-privacy-page"));
  auto* masking = settingsBoundSwitch(env_.masking, settingsText("自动遮罩敏感信息"), page);
  masking->setObjectName(QStringLiteral("sensitive-content-masking"));
  page->addWidget(
      new SettingsSectionCard(QStringLiteral("自动遮罩敏感信息"), {}, nullptr, masking));

  auto* card = new SettingsSectionCard(
      QStringLiteral("黑名单"),
      QStringLiteral(
          "把应用加入这里后，在这些应用里复制文本、图片或文件时，Olvu 不会保存对应内容。"));
  card->setObjectName(QStringLiteral("blacklist-card"));
  auto* add = settingsButton(QStringLiteral("选择应用…"), {}, SettingsButtonStyle::Prominent);
  add->setObjectName(QStringLiteral("blacklist-add"));
  connect(add, &QPushButton::clicked, this, &SettingsPrivacyView::addApplication);
  auto* addRow = new QHBoxLayout();
  addRow->addWidget(add);
  addRow->addStretch(1);
  auto* addHolder = new QWidget();
  addHolder->setLayout(addRow);
  addRow->setContentsMargins(0, 0, 0, 0);
  card->addWidget(addHolder);
  note_ = new SettingsLinearInlineMessage({}, kSettingsRed);
  note_->setObjectName(QStringLiteral("blacklist-note"));
  note_->hide();
  card->addWidget(note_);
  // The list gets a container of its own, so rebuildList can empty it without touching the button
  // and the note above.
  listHolder_ = new QWidget();
  auto* holderLayout = new QVBoxLayout(listHolder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->setSpacing(12);
  card->addWidget(listHolder_);
  page->addWidget(card);
  page->addStretch();
  replaceSettingsPageContent(*layout_, content_, page);
  rebuildList();
}

void SettingsPrivacyView::rebuildList() {
  if (!listHolder_) return;
  QLayout* holder = listHolder_->layout();
  // takeAt hands over the layout item but does not delete its widget, so the two are freed
  // separately. The widget is hidden at once and deleted only from the event loop, which keeps it
  // alive for any of its code still running.
  while (QLayoutItem* item = holder->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // The old area still exists until its deferred deletion, so the QPointer has not cleared itself.
  // Without this line an empty blacklist would leave listArea() returning the outgoing widget.
  listArea_ = nullptr;
  const QList<BlacklistApp> apps = env_.blacklist ? env_.blacklist() : QList<BlacklistApp>();
  if (apps.isEmpty()) return;
  holder->addWidget(settingsSectionDivider());
  auto* area = new QScrollArea();
  area->setObjectName(QStringLiteral("blacklist-list"));
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  auto* column = new QWidget();
  column->setAutoFillBackground(false);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 6, 0);
  columnLayout->setSpacing(10);
  QList<BlacklistAppRow*> rows;
  for (const BlacklistApp& app : apps) {
    auto* row = new BlacklistAppRow(env_, app);
    // The cached or generic icon shows first; one that loads later replaces it through the
    // observer below.
    row->showIcon(env_.cachedIcon ? env_.cachedIcon(app.bundleId) : QImage());
    if (env_.loadIcon) env_.loadIcon(app.bundleId);
    columnLayout->addWidget(row);
    rows.append(row);
  }
  columnLayout->addStretch(1);
  area->setWidget(column);
  holder->addWidget(area);
  listArea_ = area;
  if (env_.observeIcons) {
    const auto cached = env_.cachedIcon;
    // The context is `column`, the parent of the rows, because the handler holds raw pointers to
    // them and must not outlive them. It isn't told which icon arrived, so it refreshes every row.
    env_.observeIcons(column, [rows, cached] {
      for (BlacklistAppRow* row : rows)
        row->showIcon(cached ? cached(row->property("bundleId").toString()) : QImage());
    });
  }
  applyListHeight();
}

// Gives the list its content's height up to the cap. On a page of 700 the cap is 442: rows wanting
// 200 pixels get 200, rows wanting 900 get 442 and scroll.
void SettingsPrivacyView::applyListHeight() {
  if (!listArea_) return;
  // The page's visible height: the settings window's scrolling page area when there is one.
  int pageHeight = height();
  // The nearest enclosing scroll area wins. The walk goes upwards from the parent, so it can't
  // meet listArea_, which lies below this view. The viewport is measured because a view inside a
  // scroll area can be taller than its visible part.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
      pageHeight = area->viewport()->height();
      break;
    }
  const int cap = listMaximumHeight(pageHeight);
  QWidget* column = listArea_->widget();
  const int wanted = column ? column->sizeHint().height() : 0;
  listArea_->setFixedHeight(std::min(wanted, cap));
}

void SettingsPrivacyView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyListHeight();
}

void SettingsPrivacyView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The view may have been placed in a scroll area since the last calculation, which changes the
  // page height found.
  applyListHeight();
}

void SettingsPrivacyView::addApplication() {
  if (!env_.addApplication) return;
  // The answer may come after this view is gone, so the callback holds a QPointer instead of
  // `this`.
  QPointer<SettingsPrivacyView> self(this);
  env_.addApplication(this, [self](const std::optional<QString>& note) {
    // No value leaves an earlier note as it is, while an empty text clears and hides it. note_ is
    // looked up only now, so an answer after a rebuild reaches the current page.
    if (!self || !self->note_ || !note) return;
    self->note_->setText(*note);
    self->note_->setVisible(!note->isEmpty());
  });
}

} // namespace olvu
