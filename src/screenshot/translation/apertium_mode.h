#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// One program of a process chain and its arguments.
struct PipelineStage {
  QString program;
  QStringList arguments;
  bool operator==(const PipelineStage&) const = default;
};

// How Apertium's installed pairs are run resident: the stages a pair's mode file lists, each
// told to answer every NUL-terminated block of input as soon as it ends (`-z`), and the text
// of one segment framed as such a block and read back (pure).
namespace ApertiumMode {

// The stages of a mode file ("lt-proc 'a.bin' | apertium-tagger -g $2 'b.prob' | ..."), with
// `-z` added to each and the mode's placeholders filled: $1 (the generator's option) asks for
// no marks on unknown words, $2 (the tagger's extra option) is dropped. A file that is not a
// plain chain of programs with arguments (any other shell syntax) gives nothing: it is never
// handed to a shell.
std::optional<QList<PipelineStage>> nullFlushStages(const QString& modeText);

// One segment as a block for the chain: Apertium's reserved characters escaped, line breaks
// and NULs as spaces, ended with the sentence mark and blank its text formatter adds at the
// end of an input (the tagger needs the end of a sentence; the mark is taken off on the way
// back). Without the terminating NUL.
QByteArray block(const QString& text);
// The answer to one block as text: escapes undone, formatting blanks opened, the added
// sentence mark taken off, outer white space trimmed.
QString text(const QByteArray& answer);

} // namespace ApertiumMode

} // namespace olvu
