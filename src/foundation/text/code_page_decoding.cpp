/*
 * Turns bytes of a named or numbered character set into UTF-16 through an ICU converter opened for
 * each call and closed by its owning pointer. The code page variant always gives some text,
 * falling back to cp1252 and then Latin-1, while the charset variant reports failure to its
 * caller.
 */
#include "foundation/text/code_page_decoding.h"

#include <unicode/ucnv.h>

#include <memory>

namespace olvu::text {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name, &status));
  // ICU warnings do not count as failures, so a converter found through an ambiguous alias is
  // still used.
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

std::optional<QString> decoded(UConverter* converter, const QByteArray& bytes) {
  // Two units per byte and one for the terminator: 3 bytes get 7 units. A longer result would fail
  // the call, not be cut.
  QString out(bytes.size() * 2 + 1, Qt::Uninitialized);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()),
                                       static_cast<int32_t>(out.size()), bytes.constData(),
                                       static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.truncate(length);
  return out;
}

} // namespace

QString decodedWindowsCodePage(const QByteArray& bytes, int codePage) {
  if (bytes.isEmpty()) return QString();
  Converter converter = openConverter(QByteArray("cp" + QByteArray::number(codePage)).constData());
  if (!converter) converter = openConverter("cp1252");
  if (!converter) return QString::fromLatin1(bytes);
  return decoded(converter.get(), bytes).value_or(QString::fromLatin1(bytes));
}

std::optional<QString> decodedCharset(const QByteArray& bytes, const QByteArray& charset) {
  Converter converter = openConverter(charset.constData());
  // Tested before the empty input, so an unknown name gives nothing even for no bytes.
  if (!converter) return std::nullopt;
  if (bytes.isEmpty()) return QString();
  return decoded(converter.get(), bytes);
}

} // namespace olvu::text
