/*
 * Holds two dialogs as plain state: a name editor with its draft, and a pending deletion question.
 * Category lookups and writes go through the injected callbacks, so no category list is stored
 * here. A change of state ends in the changed signal, after which a listener reads the new state
 * through the getters. Committing checks only that a name is left after normalizing, so the
 * duplicate check rests on asking canSubmit first.
 */
#include "quickpaste/searchbar/custom_category_editor.h"

#include "foundation/text/graphemes.h"
#include "model/quick_paste_custom_category.h"

namespace olvu {

CustomCategoryEditor::CustomCategoryEditor(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

std::optional<CategoryTabEntry> CustomCategoryEditor::find(const QUuid& id) const {
  for (const CategoryTabEntry& c : services_.categories())
    if (c.id == id) return c;
  return std::nullopt;
}

void CustomCategoryEditor::presentEditor(Mode mode) {
  services_.closeRecentAppsDrawer();
  QString initial;
  // A category that no longer exists leaves the draft empty while the mode stays renaming.
  if (mode.renaming)
    if (const auto category = find(*mode.renaming)) initial = category->name;
  draft_ = text::graphemePrefix(initial, kCustomCategoryNameMaxLength);
  editor_ = mode;
  services_.setEditorVisible(true);
  Q_EMIT changed();
}

void CustomCategoryEditor::dismissEditor() {
  // The panel flag is lowered on every call, but listeners are told only if an editor was open.
  const bool wasOpen = editor_.has_value();
  editor_.reset();
  draft_.clear();
  services_.setEditorVisible(false);
  if (wasOpen) Q_EMIT changed();
}

void CustomCategoryEditor::setDraft(const QString& text) {
  const QString capped = text::graphemePrefix(text, kCustomCategoryNameMaxLength);
  if (capped == draft_ && capped == text) return;
  draft_ = capped;
  Q_EMIT changed(); // also when cut, so the field shows the cut text
}

bool CustomCategoryEditor::canSubmit() const {
  const QString name = normalizedCategoryName(draft_);
  if (name.isEmpty()) return false;
  // The category being renamed is left out, so keeping its present name is no duplicate.
  const std::optional<QUuid> excluding = editor_ ? editor_->renaming : std::nullopt;
  return !services_.nameExists(name, excluding);
}

void CustomCategoryEditor::commit() {
  if (!editor_) return;
  const QString name = normalizedCategoryName(draft_);
  if (name.isEmpty()) return;
  if (editor_->renaming) {
    if (find(*editor_->renaming)) services_.rename(*editor_->renaming, name);
  } else if (const auto created = services_.create(name)) {
    // Reached only with a new id. When create returns none, the filter stays as it is and the
    // editor still closes below.
    services_.closeRecentAppsDrawer();
    services_.setActiveFilter(QuickPasteCategoryFilter::custom(*created));
  }
  dismissEditor();
}

void CustomCategoryEditor::presentDeletion(const CategoryTabEntry& category) {
  services_.closeRecentAppsDrawer();
  deletion_ = PendingDeletion{category.id, category.name};
  Q_EMIT changed();
}

void CustomCategoryEditor::cancelDeletion() {
  if (!deletion_) return;
  deletion_.reset();
  Q_EMIT changed();
}

void CustomCategoryEditor::confirmDeletion(bool deletesExclusiveItems) {
  if (!deletion_) return;
  // Copied out first, because the reset destroys the value it is read from.
  const QUuid id = deletion_->id;
  deletion_.reset();
  if (find(id)) {
    // The filter moves off the category before the removal, so it does not point at a removed one.
    if (services_.activeFilter() == QuickPasteCategoryFilter::custom(id)) {
      services_.closeRecentAppsDrawer();
      services_.setActiveFilter(QuickPasteCategoryFilter::defaultValue());
    }
    services_.remove(id, deletesExclusiveItems);
  }
  Q_EMIT changed();
}

void CustomCategoryEditor::panelHidden() {
  cancelDeletion();
  dismissEditor();
}

} // namespace olvu
