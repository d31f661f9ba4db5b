#pragma once

#include <QString>

#include <optional>

namespace olvu {

// The modal "save as" dialog the QuickPaste downloads ask for a destination with. Folders
// can be created in it and the name shows its extension. GUI thread.
class QuickPasteSavePanel {
public:
  struct Request {
    QString suggestedName;
    // The one MIME type allowed (its suffix is appended when the user types none); none
    // allows any file.
    std::optional<QString> mimeType;
  };
  virtual ~QuickPasteSavePanel() = default;
  // The chosen path; none when the user cancelled.
  virtual std::optional<QString> run(const Request& request) = 0;
};

} // namespace olvu
