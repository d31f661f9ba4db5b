#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace olvu {

// The permissions the QuickPaste panel asks for. On X11 the permission service reports both
// granted, so the prompt appears only through the fake in tests.
enum class QuickPastePermissionPromptPermission { Accessibility, ScreenRecording };
inline constexpr std::array kAllQuickPastePermissionPromptPermissions{
    QuickPastePermissionPromptPermission::Accessibility,
    QuickPastePermissionPromptPermission::ScreenRecording};

QString toRaw(QuickPastePermissionPromptPermission permission);
std::optional<QuickPastePermissionPromptPermission>
quickPastePermissionPromptPermissionFromRaw(const QString& raw);

struct QuickPastePermissionPromptStatus {
  bool accessibilityGranted = false;
  bool screenRecordingGranted = false;

  // Accessibility first, then screen recording.
  QList<QuickPastePermissionPromptPermission> missingPermissions() const {
    QList<QuickPastePermissionPromptPermission> missing;
    if (!accessibilityGranted) missing.append(QuickPastePermissionPromptPermission::Accessibility);
    if (!screenRecordingGranted)
      missing.append(QuickPastePermissionPromptPermission::ScreenRecording);
    return missing;
  }
  bool operator==(const QuickPastePermissionPromptStatus&) const = default;
};

} // namespace olvu
