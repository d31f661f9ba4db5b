#pragma once

#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/searchbar/category_tab_split.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

// The create / rename editor and the deletion question of the custom categories: what is
// open, the name draft (never more than 10 characters) and what saving or deleting does.
// The panel shows the cards while they are open. Hiding the panel closes both, so neither
// stays on screen while the panel believes no editor is open (Return would paste the card
// behind it). GUI thread.
class CustomCategoryEditor final : public QObject {
  Q_OBJECT
public:
  struct Services {
    std::function<QList<CategoryTabEntry>()> categories;
    // Whether another category already has this name (case and diacritics folded).
    std::function<bool(const QString& name, std::optional<QUuid> excluding)> nameExists;
    std::function<std::optional<QUuid>(const QString& name)> create;
    std::function<void(const QUuid& id, const QString& name)> rename;
    std::function<void(const QUuid& id, bool deletesExclusiveItems)> remove;
    std::function<QuickPasteCategoryFilter()> activeFilter;
    std::function<void(const QuickPasteCategoryFilter&)> setActiveFilter;
    std::function<void()> closeRecentAppsDrawer;
    // The flag the panel's key map reads: Return goes to the name field while it is set.
    std::function<void(bool)> setEditorVisible;
  };
  struct Mode {
    std::optional<QUuid> renaming; // none: creating
    bool operator==(const Mode&) const = default;
  };
  struct PendingDeletion {
    QUuid id;
    QString name; // as it was when the question opened
  };

  explicit CustomCategoryEditor(Services services, QObject* parent = nullptr);

  void presentEditor(Mode mode);
  void dismissEditor();
  // Takes a new draft; anything past 10 characters is cut off at once.
  void setDraft(const QString& text);
  bool canSubmit() const;
  void commit();
  void presentDeletion(const CategoryTabEntry& category);
  void cancelDeletion();
  void confirmDeletion(bool deletesExclusiveItems);
  // The panel went down: nothing of this may stay open.
  void panelHidden();

  std::optional<Mode> editor() const { return editor_; }
  QString draft() const { return draft_; }
  std::optional<PendingDeletion> pendingDeletion() const { return deletion_; }

Q_SIGNALS:
  void changed();

private:
  std::optional<CategoryTabEntry> find(const QUuid& id) const;

  Services services_;
  std::optional<Mode> editor_;
  QString draft_;
  std::optional<PendingDeletion> deletion_;
};

} // namespace olvu
