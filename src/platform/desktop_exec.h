#pragma once

#include <QString>
#include <QStringList>

#include <expected>

namespace olvu {

struct DesktopEntry;

// The argument list an Exec value starts, by the desktop-entry rules: arguments split at
// blanks, double quotes group (inside them a backslash escapes ", `, $ and \), field codes
// filled for a start without files: %f %F %u %U (and the deprecated %d %D %n %N %v %m)
// dropped, %i the icon as "--icon <Icon>", %c the name, %k the desktop file's path, %% a
// percent sign. An unknown field code, an unterminated quote or an unknown escape is
// refused with the reason, so nothing half-understood is ever started. Never a shell.
std::expected<QStringList, QString> desktopExecArguments(const DesktopEntry& entry);

// The same rules for a start with one file or URL: %f %F %u %U take `argument` (a code that
// is the whole argument becomes it; inside an argument it is replaced in place). An Exec
// without any of these codes gets `argument` at the end, so what the user chose to open is
// never silently dropped. An empty `argument` is a start without files.
std::expected<QStringList, QString> desktopExecArguments(const DesktopEntry& entry,
                                                         const QString& argument);

// The terminal emulator a Terminal=true application runs in (Debian's alternative for the
// user's choice): such an application started bare has no terminal and exits at once.
inline constexpr char kDesktopTerminalEmulator[] = "x-terminal-emulator";

// What starts `entry` with `argument` (empty: without files): its Exec arguments, inside
// "x-terminal-emulator -e" for an entry that needs a terminal.
std::expected<QStringList, QString> desktopStartArguments(const DesktopEntry& entry,
                                                          const QString& argument);

} // namespace olvu
