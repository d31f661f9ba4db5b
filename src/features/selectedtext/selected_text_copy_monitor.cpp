#include "features/selectedtext/selected_text_copy_monitor.h"

#include "platform/global_pointer_monitor.h"
#include "platform/screens.h"

#include <QPointer>

namespace olvu {

SelectedTextCopyMonitor::SelectedTextCopyMonitor(SelectedTextCopyMonitorEnvironment environment,
                                                 QObject* parent)
    : QObject(parent), env_(std::move(environment)) {}

SelectedTextCopyMonitor::~SelectedTextCopyMonitor() {
  onCandidateChanged = nullptr;
  stop();
}

QPointF SelectedTextCopyMonitor::toOlvuSpace(const QPointF& globalPosition) const {
  return env_.screens ? ScreenSpace::fromQt(globalPosition, env_.screens->primaryQtGeometry())
                      : globalPosition;
}

std::chrono::milliseconds SelectedTextCopyMonitor::now() const {
  return env_.clock ? env_.clock->monotonic() : std::chrono::milliseconds(0);
}

void SelectedTextCopyMonitor::start() {
  if (connections_.isEmpty() && env_.source && env_.pointer) {
    connections_ << connect(env_.pointer, &GlobalPointerMonitor::primaryButtonPressed, this,
                            &SelectedTextCopyMonitor::handlePress)
                 << connect(env_.pointer, &GlobalPointerMonitor::primaryButtonReleased, this,
                            &SelectedTextCopyMonitor::handleRelease)
                 << connect(env_.source, &SelectedTextSource::ownerChanged, this,
                            &SelectedTextCopyMonitor::requestReading)
                 << connect(env_.source, &SelectedTextSource::readingArrived, this,
                            &SelectedTextCopyMonitor::takeReading);
    env_.pointer->setPrimaryButtonReportingActive(true);
    env_.source->setWatching(true);
    requestReading();
  }
  if (pollingTimer_) {
    pollSelection();
    return;
  }
  if (!env_.clock) return;
  QPointer<SelectedTextCopyMonitor> self(this);
  pollingTimer_ = env_.clock->createTimer(Timer::Mode::Repeating, [self] {
    if (self) self->pollSelection();
  });
  pollingTimer_->start(kPollInterval);
  pollSelection();
}

void SelectedTextCopyMonitor::stop() {
  pollingTimer_.reset();
  if (!connections_.isEmpty()) {
    for (const QMetaObject::Connection& connection : std::as_const(connections_))
      disconnect(connection);
    connections_.clear();
    env_.pointer->setPrimaryButtonReportingActive(false);
    env_.source->setWatching(false);
  }
  isPointerSelecting_ = false;
  pressOnOwnWindow_ = false;
  offeredSelection_.reset();
  latestMouseDownLocation_.reset();
  latestMouseRelease_.reset();
  reading_.reset();
  awaitingReading_ = false;
  readingAskedAt_ = readLatency_ = std::chrono::milliseconds(0);
  suppressedCandidate.reset();
  answerConfirmation(false);
  publish(std::nullopt);
}

void SelectedTextCopyMonitor::confirmSelection(const SelectedTextCopyCandidate& offered,
                                               std::function<void(bool)> done) {
  answerConfirmation(false);
  if (!env_.source || !isRunning()) {
    if (done) done(false);
    return;
  }
  confirmation_ = Confirmation{offered.text, offeredSelection_, std::move(done)};
  requestReading();
}

void SelectedTextCopyMonitor::recheckShownSelection() {
  if (latestCandidate_ && isRunning() && !awaitingReading_) requestReading();
}

void SelectedTextCopyMonitor::answerConfirmation(bool stands) {
  if (!confirmation_) return;
  const auto done = std::exchange(confirmation_, std::nullopt)->done;
  if (done) done(stands);
}

void SelectedTextCopyMonitor::publish(const std::optional<SelectedTextCopyCandidate>& value) {
  if (value == latestCandidate_) return;
  latestCandidate_ = value;
  if (onCandidateChanged) onCandidateChanged(value);
}

void SelectedTextCopyMonitor::wake() {
  if (pollingTimer_ && !pollingTimer_->isActive()) pollingTimer_->start(kPollInterval);
}

bool SelectedTextCopyMonitor::canRest() const {
  // Nothing held, asked for, shown or suppressed, and a reading no tick could offer: every
  // tick would publish the same nothing until one of the events that wake the tick.
  // A selection offered before and withdrawn stays unoffered until it changes.
  return !isPointerSelecting_ && !awaitingReading_ && !latestCandidate_ && !suppressedCandidate &&
         (!SelectedTextCopyPolicy::isOfferable(reading_) ||
          !SelectedTextCopyPolicy::mayOffer(SelectedTextCopyPolicy::selectionIdentity(reading_),
                                            offeredSelection_, false));
}

void SelectedTextCopyMonitor::handlePress(const QPointF& globalPosition) {
  // A click on Olvu's own button or panels is not a selection in another application, and
  // neither is its release: the window under it may be gone by then (the button hides on
  // the press) or have moved away (a dragged pet).
  pressOnOwnWindow_ = env_.isOverOwnWindow && env_.isOverOwnWindow(globalPosition);
  if (pressOnOwnWindow_) return;
  wake();
  isPointerSelecting_ = true;
  latestMouseDownLocation_ = toOlvuSpace(globalPosition);
  latestMouseRelease_.reset();
  publish(std::nullopt);
}

void SelectedTextCopyMonitor::handleRelease(const QPointF& globalPosition) {
  if (std::exchange(pressOnOwnWindow_, false)) return;
  // A drag that began elsewhere ends wherever it ends.
  if (!isPointerSelecting_ && env_.isOverOwnWindow && env_.isOverOwnWindow(globalPosition)) return;
  wake();
  isPointerSelecting_ = false;
  const QPointF at = toOlvuSpace(globalPosition);
  const std::optional<QPointF> pressedAt = std::exchange(latestMouseDownLocation_, std::nullopt);
  latestMouseRelease_ = SelectedTextMouseRelease{
      at, now(), SelectedTextCopyPolicy::placementForRelease(pressedAt, at)};
  requestReading();
}

void SelectedTextCopyMonitor::requestReading() {
  if (!env_.source) return;
  wake();
  awaitingReading_ = true;
  readingAskedAt_ = now();
  env_.source->requestReading();
}

void SelectedTextCopyMonitor::takeReading(const std::optional<SelectedTextReading>& reading) {
  reading_ = reading;
  awaitingReading_ = false;
  if (confirmation_)
    answerConfirmation(SelectedTextCopyPolicy::stillHolds(reading_, confirmation_->text,
                                                          confirmation_->selection));
  readLatency_ = std::max(now() - readingAskedAt_, std::chrono::milliseconds(0));
  wake();
  pollSelection();
}

void SelectedTextCopyMonitor::pollSelection() {
  if (!env_.source || !env_.source->isTrusted()) {
    stop();
    return;
  }
  // Until the button is let go nothing is offered.
  if (isPointerSelecting_) {
    publish(std::nullopt);
    return;
  }
  // What is shown stays until the new reading says otherwise (after a release nothing is).
  if (awaitingReading_) return;
  SelectedTextObservation observation;
  // The selection is judged as it was when it was asked for: the time its read took (a slow
  // owner, a busy GUI thread) is not the user's and does not age the release.
  observation.now = now() - readLatency_;
  observation.latestRelease = latestMouseRelease_;
  if (env_.frontmostApplication) observation.frontmost = env_.frontmostApplication();
  observation.ownBundleId = env_.ownBundleId;
  if (env_.blacklistedBundleIDs) observation.blacklistedBundleIDs = env_.blacklistedBundleIDs();
  observation.reading = reading_;
  observation.latestCandidate = latestCandidate_;
  SelectedTextPollOutcome outcome = SelectedTextCopyPolicy::pollOutcome(
      SelectedTextCopyPolicy::candidate(observation), suppressedCandidate);
  const auto selection = SelectedTextCopyPolicy::selectionIdentity(reading_);
  if (outcome.published &&
      !SelectedTextCopyPolicy::mayOffer(selection, offeredSelection_, latestCandidate_.has_value()))
    outcome.published.reset();
  suppressedCandidate = outcome.suppressed;
  if (outcome.published) offeredSelection_ = selection;
  publish(outcome.published);
  if (pollingTimer_ && canRest()) pollingTimer_->stop();
}

} // namespace olvu
