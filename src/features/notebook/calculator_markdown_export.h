#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// Saving the notebook as a Markdown file: where the bytes go and the atomic write.
struct CalculatorMarkdownExport {
  static inline const QString kProposedName = QStringLiteral("Olvu-Note.md");

  // The file for the name the user chose: a ".md" name as chosen (the save dialog has asked
  // about replacing it); any other name gets ".md" appended, and since the user never saw that
  // name, an existing file is never replaced by it: "name 2.md", "name 3.md"... instead.
  static QString destination(const QString& chosen,
                             const std::function<bool(const QString&)>& exists);

  // Writes `text` as UTF-8, byte for byte, replacing the file in one step: a failed write
  // leaves the old file as it was. The error's description, or nothing on success.
  static std::optional<QString> write(const QString& path, const QString& text);
};

} // namespace olvu
