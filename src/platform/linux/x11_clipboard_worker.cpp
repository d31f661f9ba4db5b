#include "platform/linux/x11_clipboard_worker.h"

#include "platform/linux/x11_server_time.h"
#include "platform/pasteboard_formats.h"
#include "platform/system_log.h"

#include <QSet>
#include <QSocketNotifier>

#include <xcb/xfixes.h>

#include <cstdlib>

namespace olvu {
namespace {

template <typename T> using Reply = X11Reply<T>;

const QString kTargets = QStringLiteral("TARGETS");
// Applications offer a few dozen targets. A list longer than this comes from a broken or
// hostile owner: naming each target costs a round trip to the server, and with 200,000 of
// them the copies after it waited until their owners had gone.
constexpr qsizetype kMaxOfferedTargets = 1024;

// Replies go into these properties in turn: a late answer to an abandoned request lands in
// one that no read waits for, until the ring comes round again many requests later.
constexpr int kReadProperties = 32;

QList<xcb_atom_t> readProperties(X11AtomCache& atoms) {
  QList<xcb_atom_t> properties;
  for (int i = 0; i < kReadProperties; ++i)
    properties.append(atoms.atom("OLVU_CLIPBOARD_" + QByteArray::number(i)));
  return properties;
}

bool isSecretHint(QByteArray value) {
  while (value.endsWith('\0'))
    value.chop(1);
  return value.trimmed() == "secret";
}

} // namespace

X11ClipboardWorker::X11ClipboardWorker(std::shared_ptr<X11PasteboardShared> shared,
                                       qint64 ownProcessId)
    : shared_(std::move(shared)), ownProcessId_(ownProcessId) {}

X11ClipboardWorker::~X11ClipboardWorker() {
  delete notifier_;
}

void X11ClipboardWorker::start() {
  x11_ = std::make_unique<X11Connection>();
  if (!x11_->isValid()) {
    SystemLog::warning(QStringLiteral("pasteboard"),
                       QStringLiteral("No X display; the clipboard is not watched"));
    return;
  }
  connection_ = x11_->get();
  window_ = x11_->createHiddenWindow();
  atoms_ = std::make_unique<X11AtomCache>(connection_);
  clipboard_ = atoms_->atom("CLIPBOARD");
  timeProperty_ = atoms_->atom("OLVU_SERVER_TIME");
  reader_ = std::make_unique<X11SelectionReader>(connection_, window_, readProperties(*atoms_),
                                                 atoms_->atom("INCR"));
  server_ = std::make_unique<X11SelectionServer>(connection_, window_, clipboard_, *atoms_);
  ownerIdentity_ = std::make_unique<X11SelectionOwnerIdentity>(connection_, ownProcessId_);

  Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
      connection_, xcb_xfixes_query_version(connection_, 5, 0), nullptr));
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
  if (!version || !xfixes || !xfixes->present) {
    SystemLog::warning(QStringLiteral("pasteboard"),
                       QStringLiteral("XFixes missing; clipboard changes are not seen"));
  } else {
    xfixesFirstEvent_ = xfixes->first_event;
    xcb_xfixes_select_selection_input(connection_, window_, clipboard_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  }
  xcb_flush(connection_);

  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
  connect(notifier_, &QSocketNotifier::activated, this, &X11ClipboardWorker::processEvents);
  // Whatever is on the clipboard at start is the contents of change count 0.
  Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
  const xcb_window_t initialOwner = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
  const xcb_timestamp_t now = serverTime();
  // A change reported while the time was read is newer than the owner asked for above.
  if (!changePending_) pendingChange_ = {initialOwner, now};
  changePending_ = true;
  processEvents();
}

xcb_timestamp_t X11ClipboardWorker::serverTime() {
  return readX11ServerTime(connection_, window_, timeProperty_,
                           [this](xcb_generic_event_t* event) { handleEvent(event); });
}

void X11ClipboardWorker::own(const Offer& offer, const X11SelectionServer::PendingOffer& pending) {
  if (!connection_) return;
  if (!server_->own(offer, serverTime(), pending)) {
    SystemLog::warning(QStringLiteral("pasteboard"),
                       QStringLiteral("Another client took the clipboard before our write"));
  }
  // Events read meanwhile wait in xcb's queue, where the socket notifier does not see them.
  processEvents();
}

void X11ClipboardWorker::processEvents() {
  if (!connection_) return;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      handleEvent(event);
      std::free(event);
    }
    if (!changePending_ || reading_) break;
    readPendingChanges();
  }
  if (xcb_connection_has_error(connection_)) {
    SystemLog::warning(QStringLiteral("pasteboard"), QStringLiteral("X connection lost"));
    notifier_->setEnabled(false);
  }
}

void X11ClipboardWorker::handleEvent(xcb_generic_event_t* event) {
  const uint8_t kind = event->response_type & 0x7f;
  if (xfixesFirstEvent_ != 0 && kind == xfixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != clipboard_) return;
    // Our own ownership was counted when the write was made.
    if (notify->owner == window_) return;
    shared_->rawCount.fetch_add(1);
    pendingChange_ = {notify->owner, notify->timestamp};
    changePending_ = true;
    return;
  }
  server_->handle(event);
}

void X11ClipboardWorker::readPendingChanges() {
  reading_ = true;
  while (changePending_) {
    changePending_ = false;
    const int count = shared_->rawCount.load();
    const Change change = pendingChange_;
    if (const auto contents = readContents(count, change)) {
      const PasteboardState state{count, *contents};
      shared_->publish(state, change.time);
      // Count 0 is what was there at start, not a change.
      if (count > 0) Q_EMIT published(state);
    }
  }
  reading_ = false;
}

std::optional<X11SelectionData> X11ClipboardWorker::readTarget(const QString& target, int count,
                                                               const Change& change) {
  const auto changed = [this, count] {
    if (shared_->rawCount.load() != count) readAbandoned_ = true;
    return readAbandoned_;
  };
  if (changed()) return std::nullopt;
  const xcb_atom_t targetAtom = atoms_->atom(target.toLatin1());
  if (targetAtom == XCB_ATOM_NONE) return std::nullopt;
  return reader_->read(clipboard_, targetAtom, change.time, X11ReadLimits{}, changed,
                       [this](xcb_generic_event_t* event) { handleEvent(event); });
}

// The types the owner offers (TARGETS), once each; false when the offer is too long to read,
// so the change stands as one with no contents.
bool X11ClipboardWorker::readOfferedTypes(int count, const Change& change,
                                          PasteboardContents& contents) {
  if (const auto targets = readTarget(kTargets, count, change)) {
    const auto* values = reinterpret_cast<const xcb_atom_t*>(targets->bytes.constData());
    const qsizetype offered = targets->bytes.size() / qsizetype(sizeof(xcb_atom_t));
    if (offered > kMaxOfferedTargets) {
      // Nothing of it is read: the change stands as one with no contents.
      SystemLog::warning(QStringLiteral("pasteboard"),
                         QStringLiteral("Skipped a clipboard offer of %1 targets (at most %2 "
                                        "are read)")
                             .arg(offered)
                             .arg(kMaxOfferedTargets));
      return false;
    }
    const QList<xcb_atom_t> atoms(values, values + offered);
    atoms_->learnNames(atoms);
    QSet<xcb_atom_t> seen;
    for (xcb_atom_t atom : atoms) {
      if (seen.contains(atom)) continue;
      seen.insert(atom);
      const QString name = QString::fromLatin1(atoms_->name(atom));
      if (!name.isEmpty() && name != kTargets) contents.types.append(name);
    }
  }
  return true;
}

// The text, the rich text and the files among what the owner offers.
void X11ClipboardWorker::readOfferedPayloads(int count, const Change& change,
                                             PasteboardContents& contents) {
  using namespace PasteboardType;
  // Owners that do not answer TARGETS still get asked for text.
  QString textType = PasteboardFormats::preferredTextType(contents.types);
  if (contents.types.isEmpty()) textType = QLatin1String(Utf8String);
  if (!textType.isEmpty()) {
    if (const auto text = readTarget(textType, count, change)) {
      // An answer to TEXT names its encoding by its type.
      const QString encoding = textType == QLatin1String(Text)
                                   ? QString::fromLatin1(atoms_->name(text->type))
                                   : textType;
      contents.string = PasteboardFormats::decodeText(encoding, text->bytes);
    }
  }
  const auto firstOffered = [&](std::initializer_list<const char*> candidates) -> QString {
    for (const char* candidate : candidates) {
      if (contents.types.contains(QLatin1String(candidate))) return QLatin1String(candidate);
    }
    return {};
  };
  const QString richType = firstOffered({Rtf, ApplicationRtf, Html});
  if (!richType.isEmpty()) {
    if (const auto rich = readTarget(richType, count, change)) contents.richText = rich->bytes;
  }
  if (contents.types.contains(QLatin1String(UriList))) {
    if (const auto list = readTarget(QLatin1String(UriList), count, change)) {
      contents.filePaths = PasteboardFormats::filePathsFromUriList(list->bytes);
    }
  } else if (contents.types.contains(QLatin1String(GnomeCopiedFiles))) {
    if (const auto list = readTarget(QLatin1String(GnomeCopiedFiles), count, change)) {
      contents.filePaths = PasteboardFormats::filePathsFromGnomeCopiedFiles(list->bytes);
    }
  }
}

std::optional<PasteboardContents> X11ClipboardWorker::readContents(int count,
                                                                   const Change& change) {
  using namespace PasteboardType;
  readAbandoned_ = false;
  PasteboardContents contents;
  if (change.owner == XCB_WINDOW_NONE) return contents;
  // The copying client's window is read now, while it is surely still there; it is named
  // once the contents are in. Naming it may first read the installed applications' index,
  // which on a busy machine takes longer than the pause before the next copy, and a read
  // still waiting then is abandoned: the first copy after the start would be lost.
  const auto owner = ownerIdentity_->readFacts(change.owner);
  const auto named = [&]() -> std::optional<PasteboardContents> {
    if (owner) contents.owner = ownerIdentity_->resolve(*owner);
    return contents;
  };

  if (!readOfferedTypes(count, change, contents)) return named();
  if (readAbandoned_) return std::nullopt;

  // A copied password is not read any further.
  if (contents.types.contains(QLatin1String(PasswordManagerHint))) {
    const auto hint = readTarget(QLatin1String(PasswordManagerHint), count, change);
    if (readAbandoned_) return std::nullopt;
    if (hint && isSecretHint(hint->bytes)) {
      contents.markedSecret = true;
      return named();
    }
  }

  readOfferedPayloads(count, change, contents);
  if (readAbandoned_) return std::nullopt;
  return named();
}

} // namespace olvu
