#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// Where the source-highlight definition of a code language lives. Debian's package
// (libsource-highlight-common, /usr/share/source-highlight or what source-highlight's own
// settings name) serves most languages; swift, typescript and yaml have definitions of ours,
// shipped in the folder "olvu/code-languages" of the data folder:
// - installed: <prefix>/share/olvu/code-languages, found next to the program
//   (<program folder>/../share/...) and at the install prefix it was built for;
// - in the build tree: <build folder>/share/olvu/code-languages, copied there at configure
//   time, so the program and the tests find it without installing.
namespace CodeLanguageDefinitions {

struct Location {
  QString folder;
  QString file;
};

// The keys highlighting knows, in the order the detector's languages are listed.
const QStringList& languageKeys();

// The definition of `languageKey`, or none for an unknown key or a missing file.
// `packageFolder` is where source-highlight's package keeps its definitions (its
// SOURCE_HIGHLIGHT_DATADIR, then ~/.source-highlight/source-highlight.conf, then the
// package's own folder: CodeTokenEngine::packageDefinitionsFolder).
std::optional<Location> locate(const QString& languageKey, const QString& packageFolder);

// The folder of our own definitions, or an empty text when none of the candidates holds them.
QString ownDefinitionsFolder();

} // namespace CodeLanguageDefinitions
} // namespace olvu
