/*
 * Writes clipboard items to the pasteboard and posts Command+V to the target application once it
 * is in front. copy builds a write plan, rebuilding a missing file in the paste folder if the plan
 * asks for its path, and remembers that file until a newer pasteboard change, the next copy or
 * destruction removes it. paste adds a scheduled keystroke, which attemptKeystroke posts, retries
 * or gives up. Each keystroke has its own entry and timer, and its end is reported by
 * keystrokeFinished.
 */
#include "quickpaste/commands/paste_service.h"

#include "capture/raster_image_encoding.h"
#include "foundation/regular_file.h"
#include "foundation/worker_pool.h"
#include "model/clipboard_file_resolver.h"
#include "platform/key_modifier_mapping.h"
#include "quickpaste/commands/paste_file_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace olvu {
namespace {

constexpr quint32 kVKeyCode = 9;
// Stored images can be large; the PNG copy is read whole.
constexpr qint64 kMaxPngCopyBytes = 512LL * 1024 * 1024;

// Captured file items keep their path in `content`; such content never becomes a file.
bool contentHoldsFileBytes(const ClipboardItem& item) {
  if (item.content.isEmpty()) return false;
  if (item.contentType() != ClipboardContentType::File) return true;
  const auto path = ClipboardFileResolver::legacyFilePath(item.content, item.contentType());
  // If legacyFilePath yields "/tmp/a.pdf" the content is only a reference, so the result is false;
  // a value with a line break or without a leading slash counts as real bytes.
  return !(path && path->startsWith(QLatin1Char('/')) && !path->contains(QLatin1Char('\n')));
}

} // namespace

// One scheduled Command+V. Without a target it is posted without checking which window is in
// front; giveUpAt has a meaning only once reactivated is true.
struct PasteService::PendingKeystroke {
  std::optional<RunningApplication> target;
  std::unique_ptr<Timer> timer;
  std::chrono::milliseconds giveUpAt{0};
  bool reactivated = false;
};

PasteService::PasteService(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
  if (env_.pasteboard) {
    connect(env_.pasteboard, &Pasteboard::changed, this, [this](const PasteboardState& state) {
      // If our write returned 41, a change numbered 41 is our own and keeps the file; 42 means
      // that the pasteboard has moved on, so the file can go.
      if (state.changeCount > rebuiltChangeCount_) dropRebuiltFile();
    });
  }
}

PasteService::~PasteService() {
  dropRebuiltFile();
}

void PasteService::dropRebuiltFile(const QString& keep) {
  // The name is forgotten even when the file is kept, so copy has to record it again. `keep`
  // matters when the new copy was written to the same path: removing the old file would delete the
  // new one.
  const QString file = std::exchange(rebuiltFile_, QString());
  // One unlink, no listing: cheap enough for the GUI thread, and ordered with the writes.
  if (!file.isEmpty() && file != keep) QFile::remove(file);
}

std::optional<QString> PasteService::resolvedFilePath(const ClipboardItem& item) const {
  if (const std::optional<QUrl> url = item.resolvedStoredFileURL();
      url && url->isLocalFile() && QFileInfo::exists(url->toLocalFile())) {
    return url->toLocalFile();
  }
  if (!contentHoldsFileBytes(item)) return std::nullopt;
  const QString folder = PasteFileFolder::ensure(env_.cacheRoot);
  if (folder.isEmpty()) return std::nullopt;
  const QString name = PasteFileFolder::sanitizedFileName(item.plainText);
  QString path = QDir(folder).filePath(name);
  // exists() follows links and is false for a dangling one, hence the separate link check.
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
    const QFileInfo info(name);
    const QString suffix = info.completeSuffix();
    const QString stem = suffix.isEmpty() ? name : info.baseName();
    // "report.tar.gz" becomes the content hash, "-report" and ".tar.gz". The suffix is added after
    // sanitizing, so the length cut cannot take the extension.
    QString hashed = PasteFileFolder::sanitizedFileName(item.contentHash + QLatin1Char('-') + stem);
    if (!suffix.isEmpty()) hashed += QLatin1Char('.') + suffix;
    path = QDir(folder).filePath(hashed);
  }
  if (!PasteFileFolder::writeFile(path, item.content)) return std::nullopt;
  return path;
}

std::expected<void, PasteWriteFailure> PasteService::copy(const ClipboardItem& item,
                                                          PasteFormat format) {
  auto write = PasteboardWritePlan::make(
      item, format, [this](const ClipboardItem& i) { return resolvedFilePath(i); });
  // A failed plan returns before the earlier rebuilt file is dropped or the pasteboard is written.
  if (!write) return std::unexpected(write.error());
  if (write->pendingPng) makePng(item, write->pendingPng);
  const QString folder =
      QFileInfo(QDir(env_.cacheRoot).filePath(QLatin1String(PasteFileFolder::kFolderName)))
          .absoluteFilePath();
  QString rebuilt;
  // A path directly inside the paste folder is recorded for later deletion; a file elsewhere is
  // not ours to remove.
  for (const QString& path : std::as_const(write->filePaths))
    if (QFileInfo(path).absolutePath() == folder) rebuilt = path;
  dropRebuiltFile(rebuilt);
  // rebuiltFile_ is empty during the write, so a change signal raised inside it finds nothing to
  // delete; file and count are recorded afterwards.
  const int count = env_.pasteboard->write(*write);
  rebuiltFile_ = rebuilt;
  rebuiltChangeCount_ = count;
  if (onDidWriteOwnPasteboardContent) onDidWriteOwnPasteboardContent(count);
  return {};
}

void PasteService::makePng(const ClipboardItem& item,
                           std::shared_ptr<PendingPasteboardData> pending) {
  std::optional<QString> copyPath = env_.pngCopyPath ? env_.pngCopyPath(item) : std::nullopt;
  // The job owns copies of the content and path and shares `pending`, so it needs neither the item
  // nor this service. An unreadable PNG copy falls back to encoding the content.
  workerPool().start(
      [content = item.content, copyPath, pending] {
        if (copyPath) {
          if (auto bytes = readRegularFile(*copyPath, kMaxPngCopyBytes)) {
            pending->fulfil(std::move(*bytes));
            return;
          }
        }
        pending->fulfil(RasterImageEncoding::pngOf(content));
      },
      WorkPriority::Interactive);
}

std::expected<void, PasteWriteFailure>
PasteService::paste(const ClipboardItem& item, const std::optional<RunningApplication>& target,
                    PasteFormat format) {
  // Without this return, Command+V would paste whatever the pasteboard held before.
  if (auto copied = copy(item, format); !copied) return copied;
  const bool isFile = PasteboardWritePlan::refersToFile(item);
  scheduleKeystroke(target, isFile ? kFileKeystrokeDelay : kKeystrokeDelay);
  return {};
}

void PasteService::pasteCurrentClipboard(const std::optional<RunningApplication>& target) {
  scheduleKeystroke(target, kKeystrokeDelay);
}

bool PasteService::isTargetActive(const RunningApplication& target) const {
  const auto front = env_.workspace->frontmostApplication();
  if (!front) return false;
  // With a window id, another window of the same application does not count as active; without
  // one, the application is enough.
  return target.windowId != 0 ? front->windowId == target.windowId
                              : front->isSameApplication(target);
}

void PasteService::scheduleKeystroke(const std::optional<RunningApplication>& target,
                                     std::chrono::milliseconds delay) {
  auto pending = std::make_unique<PendingKeystroke>();
  // Olvu itself is never kept as a target: the key then goes out after the delay without
  // activation or a front check.
  if (target && target->bundleId() != env_.ownBundleId) {
    pending->target = target;
    env_.workspace->activateApplication(*target);
  }
  PendingKeystroke* raw = pending.get();
  // The raw pointer stays valid because the entry is held by unique_ptr and owns the timer that
  // uses it.
  pending->timer =
      env_.clock->createTimer(Timer::Mode::SingleShot, [this, raw] { attemptKeystroke(raw); });
  pending->timer->start(delay);
  keystrokes_.push_back(std::move(pending));
}

void PasteService::attemptKeystroke(PendingKeystroke* pending) {
  // Checked before the deadline, so a target that arrives just as the grace ends still gets the
  // key.
  if (!pending->target || isTargetActive(*pending->target)) {
    finishKeystroke(pending, true);
    return;
  }
  // Another window came to the front meanwhile: bring the target back once and wait for it.
  // The wait counts from that request, so a timer that fired late (a busy GUI thread) still
  // gives the window manager its whole grace.
  if (!pending->reactivated) {
    pending->reactivated = true;
    pending->giveUpAt = env_.clock->monotonic() + kActivationGrace;
    env_.workspace->activateApplication(*pending->target);
  } else if (env_.clock->monotonic() >= pending->giveUpAt) {
    finishKeystroke(pending, false);
    return;
  }
  // Restarts the single-shot timer, so polling goes on until the target is in front or giveUpAt is
  // reached.
  pending->timer->start(kActivationPoll);
}

void PasteService::finishKeystroke(PendingKeystroke* pending, bool post) {
  const bool posted =
      post && env_.keys && env_.keys->postKeyStroke(kVKeyCode, ShortcutModifierFlag::kCommand);
  // The timer may be the caller: delete the entry on a later turn.
  auto it = std::find_if(keystrokes_.begin(), keystrokes_.end(),
                         [pending](const auto& p) { return p.get() == pending; });
  if (it != keystrokes_.end()) {
    std::shared_ptr<PendingKeystroke> done(std::move(*it));
    keystrokes_.erase(it);
    QMetaObject::invokeMethod(
        this, [done] {}, Qt::QueuedConnection);
  }
  // Emitted after the entry has left keystrokes_, so a slot may schedule another paste; false
  // covers giving up, a missing key poster and a failed post.
  Q_EMIT keystrokeFinished(posted);
}

} // namespace olvu
