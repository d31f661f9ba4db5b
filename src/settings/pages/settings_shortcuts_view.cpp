/*
 * Lays out two groups of shortcut rows, global and panel, and wires them to the model's bindings.
 * makePage() builds the rows first, then connects the restore-all buttons, the rows' change
 * signals and the desktop's note signals, and sets the first state by calling the same refresh
 * functions. rebuild() replaces the page as a whole, so the connections use the page as their
 * context and end with it. The handlers hold copies of the bindings and of the row pointers, not
 * the view.
 */
#include "settings/pages/settings_shortcuts_view.h"

#include "foundation/app_localization.h"
#include "settings/pages/settings_page_kit.h"
#include "settings/pages/settings_shortcut_row.h"
#include "settings/pages/settings_tone_label.h"
#include "settings/shell/settings_linear_layout.h"
#include "ui/interface_font.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {

// Defined in settings_shortcut_row.cpp and declared here by hand, so a changed signature must be
// changed in both places or the link fails.
QWidget* makeSettingsSymbolTile(const QString& symbol, bool accent);

namespace {

// Kept as source text and translated at each use, so that the note follows the current language.
const QString kRestoredNote = QStringLiteral("与另一组的默认快捷键相同，已恢复默认");

// A group's parts as plain pointers that it does not own; makePage() copies them into its
// handlers, which are tied to the page's life.
struct Group {
  QWidget* section;
  QPushButton* restoreAll;
  QList<SettingsShortcutLinearRow*> rows;
};

Group shortcutGroup(const QString& title, const QString& symbol,
                    const QList<SettingsShortcutRowBinding>& bindings,
                    const std::function<QString(const QString&)>& titleOf, Clock* clock) {
  auto* section = new SettingsLinearSection();
  auto* header = new QWidget(section);
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(16, 14, 16, 14);
  headerLayout->setSpacing(12);
  headerLayout->addWidget(makeSettingsSymbolTile(symbol, true));
  auto* titleLabel = new SettingsToneLabel(AppLocalization::currentString(title),
                                           SettingsToneLabel::Tone::Primary, 0.92);
  titleLabel->setFont(interfaceFont(13, QFont::DemiBold));
  headerLayout->addWidget(titleLabel, 1);
  headerLayout->addSpacing(12);
  auto* restoreAll =
      new QPushButton(AppLocalization::currentString(QStringLiteral("恢复默认快捷键")));
  headerLayout->addWidget(restoreAll);
  section->addWidget(header);
  section->addWidget(new SettingsLinearDivider());
  Group group{section, restoreAll, {}};
  for (qsizetype i = 0; i < bindings.size(); ++i) {
    // Dividers go between rows only: three rows get two, besides the one under the header.
    if (i > 0) section->addWidget(new SettingsLinearDivider());
    auto* row = new SettingsShortcutLinearRow(bindings[i], titleOf, clock);
    group.rows.append(row);
    section->addWidget(row);
  }
  return group;
}

} // namespace

SettingsShortcutsView::SettingsShortcutsView(SettingsShortcutBindings bindings, Clock* clock,
                                             PublishedSignal* languageChanged, QWidget* parent)
    : QWidget(parent), bindings_(std::move(bindings)), clock_(clock) {
  setObjectName(QStringLiteral("settings-shortcuts-view"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  if (languageChanged)
    connect(languageChanged, &PublishedSignal::changed, this, &SettingsShortcutsView::rebuild);
  rebuild();
}

SettingsShortcutsView::~SettingsShortcutsView() = default;

void SettingsShortcutsView::rebuild() {
  replaceSettingsPageContent(*layout_, content_, makePage());
}

QWidget* SettingsShortcutsView::makePage() {
  const SettingsShortcutBindings shortcuts = bindings_;
  auto* page = new SettingsLinearPage();
  page->setObjectName(QStringLiteral("settings-shortcuts-page"));
  // Looks through the global rows and then the panel's, so a refusal can name a row of the other
  // group. An unknown field comes back as it is.
  const auto titleOf = [shortcuts](const QString& field) {
    for (const auto& rows : {shortcuts.global, shortcuts.panel})
      for (const SettingsShortcutRowBinding& row : rows)
        if (row.field == field) return AppLocalization::currentString(row.title);
    return field;
  };
  Group global = shortcutGroup(QStringLiteral("全局入口"), QStringLiteral("globe"),
                               shortcuts.global, titleOf, clock_);
  global.section->setObjectName(QStringLiteral("global-shortcuts"));
  global.restoreAll->setObjectName(QStringLiteral("restore-global-shortcuts"));
  Group panel = shortcutGroup(QStringLiteral("面板内操作"),
                              QStringLiteral("rectangle.and.hand.point.up.left"), shortcuts.panel,
                              titleOf, clock_);
  panel.section->setObjectName(QStringLiteral("panel-shortcuts"));
  panel.restoreAll->setObjectName(QStringLiteral("restore-panel-shortcuts"));
  page->addWidget(global.section);
  page->addWidget(panel.section);
  page->addStretch();

  const QList<SettingsShortcutLinearRow*> all = global.rows + panel.rows;
  // Searches both groups, since restoring one can reset a shortcut of the other that clashes with
  // its defaults.
  const auto noteRepaired = [all](const QStringList& fields) {
    for (SettingsShortcutLinearRow* row : all)
      if (fields.contains(row->binding().field))
        row->setNote(AppLocalization::currentString(kRestoredNote));
  };
  connect(global.restoreAll, &QPushButton::clicked, page, [shortcuts, noteRepaired] {
    if (shortcuts.restoreGlobal) noteRepaired(shortcuts.restoreGlobal());
  });
  connect(panel.restoreAll, &QPushButton::clicked, page, [shortcuts, noteRepaired] {
    if (shortcuts.restorePanel) noteRepaired(shortcuts.restorePanel());
  });
  // The restore-all buttons are usable while a value of their group differs from its default.
  const auto refreshButtons = [global, panel, shortcuts] {
    // The global state is worked out from the rows: one that differs is enough to enable the
    // button, and an empty group leaves it disabled. The panel's state is asked from the model;
    // without that function its button stays enabled.
    bool globalDefault = true;
    for (SettingsShortcutLinearRow* row : global.rows)
      globalDefault = globalDefault && row->binding().get() == row->binding().defaultLabel;
    global.restoreAll->setEnabled(!globalDefault);
    panel.restoreAll->setEnabled(shortcuts.panelAlreadyDefault ? !shortcuts.panelAlreadyDefault()
                                                               : true);
  };
  // A change in one row recomputes both buttons, because their state depends on whole groups.
  for (SettingsShortcutLinearRow* row : all)
    if (row->binding().changed)
      connect(row->binding().changed, &PublishedSignal::changed, page, refreshButtons);
  refreshButtons();
  // Without desktopRefusedFields the list is empty, which makes each row drop its desktop note and
  // keep a note of another kind.
  const auto refreshNotes = [all, shortcuts] {
    const QStringList refused =
        shortcuts.desktopRefusedFields ? shortcuts.desktopRefusedFields() : QStringList();
    for (SettingsShortcutLinearRow* row : all)
      row->refreshDesktopNote(refused);
  };
  for (PublishedSignal* signal : shortcuts.notesChanged)
    if (signal) connect(signal, &PublishedSignal::changed, page, refreshNotes);
  refreshNotes();
  return page;
}

} // namespace olvu
