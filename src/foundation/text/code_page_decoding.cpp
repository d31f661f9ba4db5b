#include "foundation/text/code_page_decoding.h"

#include <unicode/ucnv.h>

#include <memory>

namespace olvu::text {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(int codePage) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(
      ucnv_open(QByteArray("cp" + QByteArray::number(codePage)).constData(), &status));
  if (U_SUCCESS(status) && converter) return converter;
  status = U_ZERO_ERROR;
  return Converter(ucnv_open("cp1252", &status));
}

} // namespace

QString decodedWindowsCodePage(const QByteArray& bytes, int codePage) {
  if (bytes.isEmpty()) return QString();
  Converter converter = openConverter(codePage);
  if (!converter) return QString::fromLatin1(bytes);
  QString out(bytes.size() * 2 + 1, Qt::Uninitialized);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(out.data()),
                                       static_cast<int32_t>(out.size()), bytes.constData(),
                                       static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return QString::fromLatin1(bytes);
  out.truncate(length);
  return out;
}

} // namespace olvu::text
