/*
 * Works out which application owns a window from what the window and its process report. The
 * program's own windows are recognised first, by process id; otherwise the hints are filtered and
 * looked up among the desktop entries, and the first match supplies the identity. With no match it
 * is pieced together from the hints themselves, and stays empty if none is usable.
 */
#include "platform/application_identity.h"

#include "foundation/app_paths.h"

#include <QFileInfo>

namespace olvu {
namespace {

QString safeOrEmpty(const QString& identifier) {
  return isSafeApplicationIdentifier(identifier) ? identifier : QString();
}

QString executableName(const QString& executablePath) {
  QString name = QFileInfo(executablePath).fileName();
  // The kernel marks the link of a replaced binary, e.g. after a package upgrade.
  const QLatin1String deleted(" (deleted)");
  // Cut before the check, so "/usr/bin/kate (deleted)" gives "kate".
  if (name.endsWith(deleted)) name.chop(deleted.size());
  return safeOrEmpty(name);
}

ApplicationIdentity fromEntry(const DesktopEntry& entry) {
  return {entry.id, entry.name, entry.iconName, entry.path};
}

} // namespace

// Accepts or refuses an identifier whole and repairs nothing. The limit counts UTF-16 units, and
// ".." is refused anywhere, so "a..b" fails while "org.kde.kate" passes.
bool isSafeApplicationIdentifier(const QString& identifier) {
  if (identifier.isEmpty() || identifier.size() > 255) return false;
  if (identifier == QLatin1String(".") || identifier.contains(QLatin1String(".."))) return false;
  for (const QChar c : identifier) {
    if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

ApplicationIdentity ApplicationIdentityResolver::resolve(const WindowFacts& facts,
                                                         const DesktopFileIndex& index,
                                                         qint64 ownProcessId) {
  // Requiring an id above zero keeps an own id of 0 from matching a window whose process id is 0.
  if (ownProcessId > 0 && facts.processId == ownProcessId) {
    const QString own = QString::fromLatin1(AppPaths::kBundleIdentifier);
    if (const DesktopEntry* entry = index.byId(own)) return fromEntry(*entry);
    return {own, QStringLiteral("Olvu"), own, {}};
  }

  const QString gtkId = safeOrEmpty(facts.gtkApplicationId);
  QString kdeId = safeOrEmpty(facts.kdeDesktopFile);
  if (kdeId.endsWith(QLatin1String(".desktop"))) kdeId.chop(8);
  kdeId = safeOrEmpty(kdeId);
  const QString wmClass = safeOrEmpty(facts.wmClassClass);
  const QString wmInstance = safeOrEmpty(facts.wmClassInstance);
  const QString executable = executableName(facts.executablePath);

  const DesktopEntry* found = nullptr;
  // The first entry found stays; later lookups still run but cannot replace it, so the order of
  // the calls below is the order of preference.
  auto tryFind = [&](const DesktopEntry* entry) {
    if (!found) found = entry;
  };
  tryFind(index.byId(gtkId));
  tryFind(index.byId(kdeId));
  tryFind(index.byStartupWmClass(wmClass));
  tryFind(index.byStartupWmClass(wmInstance));
  tryFind(index.byId(wmClass));
  tryFind(index.byId(wmInstance));
  tryFind(index.byExecutable(executable));
  tryFind(index.byId(executable));
  if (found) return fromEntry(*found);

  ApplicationIdentity identity;
  // Id and name are chosen separately: gtkId "org.example.Foo" with wmClass "Foo" gives that id
  // and the name "Foo".
  for (const QString& candidate : {gtkId, kdeId, wmClass, executable}) {
    if (!candidate.isEmpty()) {
      identity.bundleId = candidate;
      break;
    }
  }
  for (const QString& candidate : {wmClass, wmInstance, executable, identity.bundleId}) {
    if (!candidate.isEmpty()) {
      identity.name = candidate;
      break;
    }
  }
  return identity;
}

} // namespace olvu
