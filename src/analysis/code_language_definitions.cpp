/*
 * Resolves a language key to the folder and file of its source-highlight definition. A constant
 * table gives the file and tells whether it lies in the folder the caller passes or in the
 * program's own, and the file must exist on disk before a location is returned. Folders are looked
 * up again at each call; only the list of keys is kept.
 */
#include "analysis/code_language_definitions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>

namespace olvu::CodeLanguageDefinitions {
namespace {

enum class Source { Debian, Own };

struct Definition {
  const char* key;
  Source source;
  const char* file;
};

// The order here is the order of languageKeys(). Key and file name may differ: "bash" is read from
// sh.lang.
constexpr std::array kDefinitions{
    Definition{"swift", Source::Own, "swift.lang"},
    Definition{"json", Source::Debian, "json.lang"},
    Definition{"javascript", Source::Debian, "javascript.lang"},
    Definition{"typescript", Source::Own, "typescript.lang"},
    Definition{"html", Source::Debian, "html.lang"},
    Definition{"css", Source::Debian, "css.lang"},
    Definition{"python", Source::Debian, "python.lang"},
    Definition{"bash", Source::Debian, "sh.lang"},
    Definition{"yaml", Source::Own, "yaml.lang"},
    Definition{"java", Source::Debian, "java.lang"},
    Definition{"rust", Source::Debian, "rust.lang"},
    Definition{"c", Source::Debian, "c.lang"},
};

constexpr const char* kOwnFolder = "olvu/code-languages";

// In order of preference: beside the running program, then the paths compiled in, where the build
// defines them. A program in /usr/bin gives /usr/share/olvu/code-languages. applicationDirPath()
// needs an application object, so without one that candidate is left out.
QStringList ownFolderCandidates() {
  QStringList candidates;
  if (QCoreApplication::instance() != nullptr) {
    candidates << QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/" +
                                  kOwnFolder);
  }
#ifdef OLVU_INSTALLED_DATA_DIR
  candidates << QStringLiteral(OLVU_INSTALLED_DATA_DIR "/") + kOwnFolder;
#endif
#ifdef OLVU_BUILD_DATA_DIR
  candidates << QStringLiteral(OLVU_BUILD_DATA_DIR "/") + kOwnFolder;
#endif
  return candidates;
}

} // namespace

const QStringList& languageKeys() {
  static const QStringList keys = [] {
    QStringList result;
    for (const Definition& d : kDefinitions)
      result << QString::fromLatin1(d.key);
    return result;
  }();
  return keys;
}

QString ownDefinitionsFolder() {
  // swift.lang stands for the whole folder: the first candidate that has it wins, and locate()
  // tries no other for the remaining files.
  for (const QString& folder : ownFolderCandidates()) {
    if (QFileInfo::exists(folder + "/swift.lang")) return folder;
  }
  return {};
}

std::optional<Location> locate(const QString& languageKey, const QString& packageFolder) {
  for (const Definition& d : kDefinitions) {
    if (languageKey != QLatin1StringView(d.key)) continue;
    const QString folder = d.source == Source::Debian ? packageFolder : ownDefinitionsFolder();
    const QString file = QString::fromLatin1(d.file);
    // Without the test for an empty folder, the path would become "/" and the file name, a lookup
    // in the root directory.
    if (folder.isEmpty() || !QFileInfo::exists(folder + '/' + file)) return std::nullopt;
    return Location{folder, file};
  }
  return std::nullopt;
}

} // namespace olvu::CodeLanguageDefinitions
