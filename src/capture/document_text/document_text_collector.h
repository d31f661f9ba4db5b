#pragma once

#include <QString>

namespace olvu {

// A document's texts joined by spaces, gathered only until their single-line form holds
// more than `maxBytes` UTF-8 bytes: all that the stored text can take, so a large
// document's text is never held whole. Cutting the gathered text to `maxBytes` gives what
// cutting the whole text would.
class DocumentTextCollector {
public:
  explicit DocumentTextCollector(qsizetype maxBytes) : maxBytes_(maxBytes) {}

  // Ignored once full; empty texts add nothing.
  void append(const QString& text);
  bool isFull() const { return full_; }
  // The gathered text, its white space not yet collapsed everywhere.
  const QString& text() const { return text_; }

private:
  void collapse();

  qsizetype maxBytes_;
  QString text_;
  bool full_ = false;
};

} // namespace olvu
