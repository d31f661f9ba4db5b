#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// The built-in card categories, in tab order.
enum class QuickPasteCategory { All, Text, Image, File, Link };

// What one page of cards shows: a built-in category, a custom category, or the favourites.
struct QuickPasteCategoryFilter {
  enum class Kind { System, Favorites, Custom };
  Kind kind = Kind::System;
  QuickPasteCategory category = QuickPasteCategory::All; // for System
  QUuid customId;                                        // for Custom

  static QuickPasteCategoryFilter system(QuickPasteCategory c) { return {Kind::System, c, {}}; }
  static QuickPasteCategoryFilter favorites() {
    return {Kind::Favorites, QuickPasteCategory::All, {}};
  }
  static QuickPasteCategoryFilter custom(const QUuid& id) {
    return {Kind::Custom, QuickPasteCategory::All, id};
  }
  // The filter the panel starts with: all items.
  static QuickPasteCategoryFilter defaultValue() { return system(QuickPasteCategory::All); }

  bool operator==(const QuickPasteCategoryFilter& other) const {
    if (kind != other.kind) return false;
    if (kind == Kind::System) return category == other.category;
    if (kind == Kind::Custom) return customId == other.customId;
    return true;
  }
};

// Tags: system 0, favorites 1, custom 2, then the payload.
size_t qHash(const QuickPasteCategoryFilter& filter, size_t seed = 0);

namespace QuickPasteInlineSearchHeaderPresentation {
// The result-count line under the search field ("%lld 个结果" in the interface language),
// or none for a blank query or no results.
std::optional<QString> resultCountText(const QString& query, qint64 resultCount);
} // namespace QuickPasteInlineSearchHeaderPresentation

} // namespace olvu
