#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu {

// The visible text of an RTF document: paragraphs and line breaks become line feeds, tabs
// and cells tabs; font tables, styles, pictures, field instructions and other hidden
// destinations are skipped; \uN and \'hh characters are decoded (the latter in the
// document's \ansicpg code page). Reading is bounded: at most `maxCharacters` characters
// come out and groups nest at most 256 deep. Nothing for bytes that are not RTF or nest
// deeper.
std::optional<QString> rtfPlainText(const QByteArray& rtf, qsizetype maxCharacters);

} // namespace olvu
