#include "platform/linux/x11_selected_text_source.h"

#include "platform/linux/x11_atom_cache.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_selection_owner_identity.h"
#include "platform/linux/x11_selection_reader.h"
#include "platform/pasteboard.h"
#include "platform/pasteboard_formats.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace olvu {

namespace {

// A selection is offered for copying as it is; a larger one than this gets no button.
constexpr qint64 kMaxSelectionBytes = qint64(16) * 1024 * 1024;
constexpr int kReadProperties = 8;
constexpr qsizetype kMaxOfferedTargets = 1024;

bool isSecretHint(QByteArray value) {
  while (value.endsWith('\0'))
    value.chop(1);
  return value.trimmed() == "secret";
}

bool hasExtensions(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
  if (!xfixes || !xfixes->present || !input || !input->present) return false;
  X11Reply<xcb_xfixes_query_version_reply_t> fixes(
      xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
  X11Reply<xcb_input_xi_query_version_reply_t> xi(
      xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
  return fixes && xi && xi->major_version >= 2;
}

} // namespace

// The X side, on the source's thread: every member is used there only, after the
// constructor (which runs on the GUI thread before the move).
class X11PrimarySelectionWorker final : public QObject {
public:
  X11PrimarySelectionWorker(X11SelectedTextSource* source,
                            std::shared_ptr<std::atomic<quint64>> latest,
                            std::chrono::milliseconds timeout)
      : source_(source), latest_(std::move(latest)), timeout_(timeout),
        x11_(std::make_unique<X11Connection>()) {
    if (!x11_->isValid()) return;
    connection_ = x11_->get();
    trusted_ = hasExtensions(connection_);
  }
  ~X11PrimarySelectionWorker() override { delete notifier_; }

  bool isTrusted() const { return trusted_; }

  // On the thread.
  void start() {
    if (!trusted_) return;
    window_ = x11_->createHiddenWindow();
    atoms_ = std::make_unique<X11AtomCache>(connection_);
    primary_ = atoms_->atom("PRIMARY");
    QList<xcb_atom_t> properties;
    for (int i = 0; i < kReadProperties; ++i)
      properties.append(atoms_->atom("OLVU_PRIMARY_" + QByteArray::number(i)));
    reader_ = std::make_unique<X11SelectionReader>(connection_, window_, properties,
                                                   atoms_->atom("INCR"));
    ownerIdentity_ = std::make_unique<X11SelectionOwnerIdentity>(
        connection_, QCoreApplication::applicationPid());
    xfixesFirstEvent_ = xcb_get_extension_data(connection_, &xcb_xfixes_id)->first_event;
    xcb_xfixes_select_selection_input(connection_, window_, primary_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection_);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { processEvents(); });
  }

  // On the thread: reads the selection for request `generation` and posts the answer back.
  void read(quint64 generation) {
    std::optional<SelectedTextReading> reading;
    if (reader_ && latest_->load() == generation) reading = readSelection(generation);
    QMetaObject::invokeMethod(
        source_,
        [source = source_, generation, reading] { source->finishRead(generation, reading); },
        Qt::QueuedConnection);
    processEvents();
  }

private:
  void processEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      handleEvent(event);
      std::free(event);
    }
    if (xcb_connection_has_error(connection_) && notifier_) notifier_->setEnabled(false);
  }
  // The events read off the socket while a reply was awaited: those the server sent before it.
  void processQueuedEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
      handleEvent(event);
      std::free(event);
    }
  }

  void handleEvent(xcb_generic_event_t* event) {
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != xfixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) return;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != primary_) return;
    ownerTime_ = notify->selection_timestamp;
    ownerTimeOwner_ = notify->owner;
    QMetaObject::invokeMethod(
        source_, [source = source_] { source->ownerChangedOnThread(); }, Qt::QueuedConnection);
  }

  std::optional<X11SelectionData> readTarget(const QByteArray& target, quint64 generation) {
    const xcb_atom_t atom = atoms_->atom(target);
    if (atom == XCB_ATOM_NONE) return std::nullopt;
    const X11ReadLimits limits{timeout_, kMaxSelectionBytes};
    return reader_->read(
        primary_, atom, ownerTime_, limits,
        [this, generation] { return latest_->load() != generation; },
        [this](xcb_generic_event_t* event) { handleEvent(event); });
  }

  std::optional<SelectedTextReading> readSelection(quint64 generation) {
    // An owner change already sent is taken in first, so the reading carries its time.
    processEvents();
    X11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, primary_), nullptr));
    // A change the server made before naming the owner sent its notice ahead of that answer:
    // taken in now, the notice describes the owner named, however the change and this read
    // crossed.
    processQueuedEvents();
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
    SelectedTextReading reading;
    reading.owner = ownerIdentity_->identify(owner->owner);
    // The change notice's time, when a notice names this owner: every reading of one selection
    // carries the same, whatever the owner answers in time (its own TIMESTAMP may say another
    // time, or come too late). An owner that no notice names took the selection before the
    // watch began and cannot take it again unnoticed: 0 stands for that one selection.
    reading.takenAt = ownerTimeOwner_ == owner->owner ? ownerTime_ : 0;

    QStringList types;
    if (const auto targets = readTarget("TARGETS", generation)) {
      const auto* values = reinterpret_cast<const xcb_atom_t*>(targets->bytes.constData());
      const qsizetype offered = targets->bytes.size() / qsizetype(sizeof(xcb_atom_t));
      if (offered > kMaxOfferedTargets) return std::nullopt;
      const QList<xcb_atom_t> atoms(values, values + offered);
      atoms_->learnNames(atoms);
      for (xcb_atom_t atom : atoms)
        types.append(QString::fromLatin1(atoms_->name(atom)));
    }
    if (latest_->load() != generation) return std::nullopt;
    // A password manager's selection: its text is never read.
    if (types.contains(QLatin1String(PasteboardType::PasswordManagerHint))) {
      const auto hint = readTarget(PasteboardType::PasswordManagerHint, generation);
      if (hint && isSecretHint(hint->bytes)) {
        reading.markedSecret = true;
        return reading;
      }
    }
    // Owners that do not answer TARGETS still get asked for text.
    QString textType = PasteboardFormats::preferredTextType(types);
    if (types.isEmpty()) textType = QLatin1String(PasteboardType::Utf8String);
    if (textType.isEmpty()) return std::nullopt;
    const auto text = readTarget(textType.toLatin1(), generation);
    if (!text) return std::nullopt;
    const QString encoding = textType == QLatin1String(PasteboardType::Text)
                                 ? QString::fromLatin1(atoms_->name(text->type))
                                 : textType;
    reading.text = PasteboardFormats::decodeText(encoding, text->bytes);
    return reading;
  }

  X11SelectedTextSource* source_;
  std::shared_ptr<std::atomic<quint64>> latest_;
  std::chrono::milliseconds timeout_;
  std::unique_ptr<X11Connection> x11_;
  xcb_connection_t* connection_ = nullptr;
  bool trusted_ = false;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t primary_ = XCB_ATOM_NONE;
  uint8_t xfixesFirstEvent_ = 0;
  xcb_timestamp_t ownerTime_ = XCB_CURRENT_TIME;
  xcb_window_t ownerTimeOwner_ = XCB_WINDOW_NONE;
  std::unique_ptr<X11AtomCache> atoms_;
  std::unique_ptr<X11SelectionReader> reader_;
  std::unique_ptr<X11SelectionOwnerIdentity> ownerIdentity_;
  QSocketNotifier* notifier_ = nullptr;
};

X11SelectedTextSource::X11SelectedTextSource(std::chrono::milliseconds timeout, QObject* parent)
    : SelectedTextSource(parent), latest_(std::make_shared<std::atomic<quint64>>(0)) {
  worker_ = new X11PrimarySelectionWorker(this, latest_, timeout);
  trusted_ = worker_->isTrusted();
  thread_ = new QThread(this);
  thread_->setObjectName(QStringLiteral("olvu-selected-text"));
  worker_->moveToThread(thread_);
  connect(thread_, &QThread::started, worker_, [worker = worker_] { worker->start(); });
  connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_->start();
}

X11SelectedTextSource::~X11SelectedTextSource() {
  // A read under way gives up at its next check.
  latest_->store(~quint64(0));
  thread_->quit();
  thread_->wait();
}

void X11SelectedTextSource::ownerChangedOnThread() {
  if (watching_) Q_EMIT ownerChanged();
}

void X11SelectedTextSource::requestReading() {
  if (!trusted_) {
    Q_EMIT readingArrived(std::nullopt);
    return;
  }
  const quint64 generation = latest_->fetch_add(1) + 1;
  // The read under way sees the newer request and ends; its answer starts this one.
  if (!inFlight_) startRead(generation);
}

void X11SelectedTextSource::startRead(quint64 generation) {
  inFlight_ = true;
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, generation] { worker->read(generation); }, Qt::QueuedConnection);
}

void X11SelectedTextSource::finishRead(quint64 generation,
                                       const std::optional<SelectedTextReading>& reading) {
  inFlight_ = false;
  const quint64 latest = latest_->load();
  if (generation != latest) {
    startRead(latest);
    return;
  }
  Q_EMIT readingArrived(reading);
}

} // namespace olvu
