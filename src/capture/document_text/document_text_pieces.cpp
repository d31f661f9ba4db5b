#include "capture/document_text/document_text_pieces.h"

#include "foundation/text/single_line_text.h"

namespace olvu {

void DocumentTextPieces::append(const QString& piece) {
  if (full_ || piece.isEmpty()) return;
  if (!text_.isEmpty()) text_ += u' ';
  text_ += piece;
  // Collapsed now and then, not at every piece: the cost stays linear in what is gathered.
  if (text_.size() > 2 * maxBytes_) collapse();
}

void DocumentTextPieces::collapse() {
  // Collapsing a prefix gives a prefix of the collapsed whole, so nothing is lost by doing it
  // early. Every UTF-16 unit stands for at least one UTF-8 byte: more units than `maxBytes_`
  // are more bytes than it.
  text_ = text::collapsedToSingleLine(text_);
  full_ = text_.size() > maxBytes_;
}

} // namespace olvu
