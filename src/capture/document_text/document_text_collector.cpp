#include "capture/document_text/document_text_collector.h"

#include "foundation/text/single_line_text.h"

namespace olvu {

void DocumentTextCollector::append(const QString& text) {
  if (full_ || text.isEmpty()) return;
  if (!text_.isEmpty()) text_ += u' ';
  text_ += text;
  // Collapsed now and then, not at every text: the cost stays linear in what is gathered.
  if (text_.size() > 2 * maxBytes_) collapse();
}

void DocumentTextCollector::collapse() {
  // Collapsing a prefix gives a prefix of the collapsed whole, so nothing is lost by doing it
  // early. Every UTF-16 unit stands for at least one UTF-8 byte: more units than `maxBytes_`
  // are more bytes than it.
  text_ = text::collapsedToSingleLine(text_);
  full_ = text_.size() > maxBytes_;
}

} // namespace olvu
