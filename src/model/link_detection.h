#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// Whether a text is exactly one web address, and its normalised URL text: "http(s)://"
// with a host, "www." anything, or a bare host (optional port and path) whose last label
// is a real top-level domain, a dotted IPv4 address or "localhost". Thread-safe.
std::optional<QString> quickPasteDetectedLinkURLString(const QString& text);

// True when a link is detected and its URL text parses again.
bool quickPasteIsLinkText(const QString& text);

namespace LinkDetection {

// The longest text, after trimming, that can be a link: a link is one address without white
// space, and browsers refuse addresses longer than 2 MiB characters, so a longer text could
// never be opened as one. Detection stops here, so a copy of a whole file never gets scanned
// and parsed as a candidate address.
inline constexpr qsizetype kMaxLinkLength = 2 * 1024 * 1024;

// The top-level domains used when the resource cannot be read.
QSet<QString> fallbackTopLevelDomains();

// Reads the first of `candidates` that can be read as UTF-8: one domain per line, "#"
// comments; lower-cased. None found, or no domain in it: the fallback set.
QSet<QString> loadTopLevelDomains(const QStringList& candidates);

// The resource paths tried in order (":/data/Resources/QuickPasteIANA/iana-tlds.txt", ...).
QStringList resourceCandidates();

// The detection with an explicit domain set (the process-wide one is loaded once from the
// resource).
std::optional<QString> detectedLinkURLString(const QString& text,
                                             const QSet<QString>& topLevelDomains);

} // namespace LinkDetection
} // namespace olvu
