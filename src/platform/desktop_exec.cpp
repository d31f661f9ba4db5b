/*
 * Builds the argument list that starts an application from its Exec value. tokens splits the text
 * and remembers which parts were quoted, expandExec fills in field codes token by token, and the
 * public functions differ only in the argument they pass and in the terminal wrapper. Errors
 * travel up as text and no partial list is returned. Splitting happens before filling in, so a
 * file name with blanks remains one argument.
 */
#include "platform/desktop_exec.h"

#include "platform/desktop_entry.h"

namespace olvu {

namespace {

struct Token {
  QString text;
  bool quoted = false; // any part of it was quoted (a field code there is literal text)
};

// A quote may open in the middle of a token: a"b c"d gives the single token "ab cd", marked as
// quoted as a whole. Outside quotes a backslash is an ordinary character.
std::expected<QList<Token>, QString> tokens(const QString& exec) {
  QList<Token> out;
  Token current;
  bool inToken = false;
  bool inQuotes = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (inQuotes) {
      if (c == QLatin1Char('"')) {
        inQuotes = false;
      } else if (c == QLatin1Char('\\')) {
        if (i + 1 >= exec.size()) return std::unexpected(QStringLiteral("escape at the end"));
        const QChar next = exec[++i];
        if (!QStringLiteral("\"`$\\").contains(next)) {
          return std::unexpected(QStringLiteral("unknown escape \\%1").arg(next));
        }
        current.text += next;
      } else {
        current.text += c;
      }
    } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
      if (inToken) out.append(current);
      current = {};
      inToken = false;
    } else if (c == QLatin1Char('"')) {
      inQuotes = true;
      // Set at the opening quote so that "" yields an empty argument instead of vanishing.
      inToken = true;
      current.quoted = true;
    } else {
      current.text += c;
      inToken = true;
    }
  }
  if (inQuotes) return std::unexpected(QStringLiteral("unterminated quote"));
  if (inToken) out.append(current);
  return out;
}

std::expected<QStringList, QString> expandExec(const DesktopEntry& entry,
                                               const QString& fileOrUrl) {
  const auto split = tokens(entry.exec);
  if (!split) return std::unexpected(split.error());
  QStringList arguments;
  // Set only by an unquoted file or URL code. A quoted "%f" stays literal and leaves this false,
  // so the chosen file is still appended at the end.
  bool tookArgument = false;
  for (const Token& token : *split) {
    if (token.quoted) {
      // Quoted text is the argument as written; %% still stands for one percent sign.
      arguments << QString(token.text).replace(QStringLiteral("%%"), QStringLiteral("%"));
      continue;
    }
    QString argument;
    bool keep = true;
    for (qsizetype i = 0; i < token.text.size(); ++i) {
      const QChar c = token.text[i];
      if (c != QLatin1Char('%')) {
        argument += c;
        continue;
      }
      if (i + 1 >= token.text.size()) return std::unexpected(QStringLiteral("lone %"));
      const QChar code = token.text[++i];
      // A character outside Latin-1 converts to 0 here and so reaches the default case, which
      // refuses it.
      switch (code.toLatin1()) {
      case '%':
        argument += QLatin1Char('%');
        break;
      case 'f':
      case 'F':
      case 'u':
      case 'U':
        tookArgument = true;
        if (fileOrUrl.isEmpty()) {
          // Size 2 means the token is nothing but the code. Without a file, `%f` disappears while
          // `--file=%f` becomes `--file=`; with /tmp/a the latter becomes `--file=/tmp/a`.
          if (token.text.size() == 2) keep = false;
        } else {
          argument += fileOrUrl;
        }
        break;
      case 'd':
      case 'D':
      case 'n':
      case 'N':
      case 'v':
      case 'm':
        // Deprecated codes: nothing is handed over; an argument that was only the code goes.
        if (token.text.size() == 2) keep = false;
        break;
      case 'i':
        if (token.text.size() != 2) return std::unexpected(QStringLiteral("%i inside an argument"));
        // The icon goes straight into the list as two arguments, so the empty token itself must
        // not follow them.
        keep = false;
        if (!entry.iconName.isEmpty()) arguments << QStringLiteral("--icon") << entry.iconName;
        break;
      case 'c':
        argument += entry.name;
        break;
      case 'k':
        argument += entry.path;
        break;
      default:
        return std::unexpected(QStringLiteral("unknown field code %%1").arg(code));
      }
    }
    if (keep) arguments << argument;
  }
  // This check has to precede the append below: with an empty Exec and the file /tmp/a, the file
  // would otherwise become the program.
  if (arguments.isEmpty() || arguments.front().isEmpty()) {
    return std::unexpected(QStringLiteral("no program"));
  }
  if (!tookArgument && !fileOrUrl.isEmpty()) arguments << fileOrUrl;
  return arguments;
}

} // namespace

std::expected<QStringList, QString> desktopExecArguments(const DesktopEntry& entry) {
  return expandExec(entry, QString());
}

std::expected<QStringList, QString> desktopExecArguments(const DesktopEntry& entry,
                                                         const QString& argument) {
  return expandExec(entry, argument);
}

std::expected<QStringList, QString> desktopStartArguments(const DesktopEntry& entry,
                                                          const QString& argument) {
  auto arguments = expandExec(entry, argument);
  // Wrapping follows expansion, so an entry without a program is refused rather than opening a
  // bare terminal. `htop` becomes `x-terminal-emulator -e htop`.
  if (arguments && entry.terminal)
    *arguments =
        QStringList{QLatin1String(kDesktopTerminalEmulator), QStringLiteral("-e")} + *arguments;
  return arguments;
}

} // namespace olvu
