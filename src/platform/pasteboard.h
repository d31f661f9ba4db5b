#pragma once

#include "platform/workspace.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace olvu {

// Type names on the pasteboard: MIME types as X11 selection owners offer them.
namespace PasteboardType {
inline constexpr const char* UriList = "text/uri-list";
inline constexpr const char* GnomeCopiedFiles = "x-special/gnome-copied-files";
inline constexpr const char* Utf8String = "UTF8_STRING";
inline constexpr const char* PlainTextUtf8 = "text/plain;charset=utf-8";
inline constexpr const char* PlainText = "text/plain";
inline constexpr const char* Latin1String = "STRING";
inline constexpr const char* Text = "TEXT"; // the owner chooses the encoding
inline constexpr const char* CompoundText = "COMPOUND_TEXT";
inline constexpr const char* Rtf = "text/rtf";
inline constexpr const char* ApplicationRtf = "application/rtf";
inline constexpr const char* Html = "text/html";
inline constexpr const char* Png = "image/png";
inline constexpr const char* Tiff = "image/tiff";
inline constexpr const char* Jpeg = "image/jpeg";
inline constexpr const char* Gif = "image/gif";
inline constexpr const char* Heic = "image/heic";
inline constexpr const char* Heif = "image/heif";
inline constexpr const char* Webp = "image/webp";
// Marks content that arrived from another device; such content may be skipped.
inline constexpr const char* RemoteClipboardMarker = "com.apple.is-remote-clipboard";
// Password managers offer this target with the value "secret" beside a copied password.
inline constexpr const char* PasswordManagerHint = "x-kde-passwordManagerHint";
} // namespace PasteboardType

// What the pasteboard holds, read once per change. Large image data is not part of it: it is
// read on demand with Pasteboard::readData.
struct PasteboardContents {
  QStringList types;                  // every type the owner offers
  std::optional<QString> string;      // the plain text, when offered
  std::optional<QByteArray> richText; // RTF; HTML when that is the only rich form offered
  QStringList filePaths;              // local files, in the order offered
  // The owner marked the content secret (a copied password): nothing else of it is read.
  bool markedSecret = false;
  // The application that made the copy (the selection owner's client), when the backend can
  // name it.
  std::optional<RunningApplication> owner;

  bool operator==(const PasteboardContents&) const = default;
};

// The contents together with the change count they belong to.
struct PasteboardState {
  int changeCount = 0;
  PasteboardContents contents;
  bool operator==(const PasteboardState&) const = default;
};

// Bytes still being made on another thread (a picture converted on a worker) when the
// pasteboard is written. Whoever is asked for them waits a bounded time.
class PendingPasteboardData {
public:
  void fulfil(std::optional<QByteArray> bytes);
  // The bytes once made; nothing when they could not be made or `timeout` passed first.
  std::optional<QByteArray> wait(std::chrono::milliseconds timeout);
  bool isDone() const;

private:
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::optional<QByteArray> bytes_;
};

// An image offered under its own MIME type ("image/heic", "image/jpeg", ...).
struct PasteboardImage {
  QString type;
  QByteArray bytes;
};

// One item written to the pasteboard. Text goes out under every UTF-8 text target and
// STRING; rich text as `text/rtf` or `text/html`; an image under its own type first, then as
// `image/png` (ready or still being made); files as text/uri-list,
// x-special/gnome-copied-files ("copy") and their paths as text.
struct PasteboardWriteItem {
  std::optional<QString> text;
  std::optional<QByteArray> rtf;
  std::optional<QByteArray> html;
  std::optional<PasteboardImage> image;
  std::optional<QByteArray> png;
  std::shared_ptr<PendingPasteboardData> pendingPng;
  QStringList filePaths;
};

// The general pasteboard (the CLIPBOARD selection on X11). The change count rises with every
// change of content, including Olvu's own writes.
class Pasteboard : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // Raised the moment a change is seen. Thread-safe and cheap: no round trip to the display
  // server.
  virtual int changeCount() const = 0;
  // The latest contents with their change count; thread-safe and cheap. It may trail
  // changeCount() for a moment while the new contents are being read.
  virtual PasteboardState state() const = 0;
  // Reads the bytes of one offered type. Blocks, so call it off the GUI thread. Gives up
  // (nothing) when the change count is not `expectedChangeCount` at the start or changes
  // during the read, when the owner does not answer in time, or when the type is missing.
  virtual std::optional<QByteArray> readData(const QString& type, int expectedChangeCount) = 0;
  // Writes `item` as the new content and returns the new change count, which the caller
  // reports so capture can skip it. GUI thread.
  virtual int write(const PasteboardWriteItem& item) = 0;

Q_SIGNALS:
  // The contents of one change made by another application, once read; emitted for every
  // such change in order (it may be emitted on another thread: connect queued or
  // auto). A backend without change events may never emit it; changeCount() and state()
  // still move.
  void changed(const olvu::PasteboardState& state);
};

// The offered image types in the order capture prefers them: PNG, TIFF, JPEG, GIF, HEIC,
// WebP, then any other image type.
QStringList preferredImageTypes(const QStringList& offered);
bool isHeicType(const QString& type);

} // namespace olvu

Q_DECLARE_METATYPE(olvu::PasteboardState)
