#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

namespace olvu::test {

// Another X client that owns CLIPBOARD (or another selection) as applications do (ownership at a
// real server time, TARGETS, the offered targets), on a thread and connection of its own. What it
// answers, and when, is up to the test. Every call waits until the owner's thread has done it.
class X11TestClipboardOwner {
public:
  struct Entry {
    QByteArray target;
    QByteArray bytes;
    QByteArray type = {}; // the type of the answer; the target's own when empty
  };
  using Offer = QList<Entry>;

  // Owns `selection` ("PRIMARY" for a selected text) instead of CLIPBOARD when given.
  explicit X11TestClipboardOwner(const QByteArray& selection = "CLIPBOARD");
  ~X11TestClipboardOwner();
  X11TestClipboardOwner(const X11TestClipboardOwner&) = delete;
  X11TestClipboardOwner& operator=(const X11TestClipboardOwner&) = delete;

  // What the owner's window says of its client (_NET_WM_PID, WM_CLASS), as an application's
  // window would.
  void setClientFacts(qint64 processId, const QByteArray& wmClass);
  // Takes CLIPBOARD to serve `offer`; true when the server gave it. An entry for "TARGETS"
  // is the list of atoms (32 bits each) answered for it instead of the offer's own.
  bool copy(const Offer& offer);
  // A copy of one UTF8_STRING.
  bool copyText(const QByteArray& utf8);
  // Serves `offer` from now on without taking the selection again, as an application whose
  // selection was cleared while it kept owning it (no owner change is announced).
  void serve(const Offer& offer);
  bool isOwner() const;
  // Requests for `target` get no answer until answerHeld(); each keeps the offer that was
  // current when it came.
  void holdAnswers(const QByteArray& target);
  int heldRequests() const;
  // Answers the held requests now, owner or not any more, as a slow application would; the
  // server has them when this returns.
  void answerHeld();
  // Grabs the server: until ungrabServer() it handles this owner's requests only, and holds
  // everyone else's (as a busy server would hold a reader between its requests).
  void grabServer();
  void ungrabServer();

private:
  class Thread;
  std::unique_ptr<Thread> thread_;
};

} // namespace olvu::test
