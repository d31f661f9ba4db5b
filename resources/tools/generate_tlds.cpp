// Writes the top-level-domain list that link detection loads ("iana-tlds.txt"), in the
// layout of the published IANA list (comment lines, then one upper-case domain per line),
// from the ICANN section of Debian's public suffix list. Internationalised domains are
// written in their ASCII (punycode) form, as the IANA list has them.
//
// Usage: olvu_generate_tlds <public_suffix_list.dat> <output.txt>

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <public_suffix_list.dat> <output.txt>\n", argv[0]);
    return 2;
  }
  QFile input(QString::fromLocal8Bit(argv[1]));
  if (!input.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  QSet<QString> domains;
  bool inIcann = false;
  const QStringList lines = QString::fromUtf8(input.readAll()).split(u'\n');
  for (QString line : lines) {
    line = line.trimmed();
    if (line.contains(u"===BEGIN ICANN DOMAINS===")) inIcann = true;
    if (line.contains(u"===END ICANN DOMAINS===")) inIcann = false;
    if (!inIcann || line.isEmpty() || line.startsWith(u"//")) continue;
    // Rules may carry text after a blank; wildcard and exception rules are never single
    // labels.
    line = line.section(u' ', 0, 0);
    if (line.contains(u'.') || line.startsWith(u'*') || line.startsWith(u'!')) continue;
    const QString ace = QString::fromLatin1(QUrl::toAce(line));
    if (ace.isEmpty()) continue;
    domains.insert(ace.toUpper());
  }
  if (domains.size() < 100) {
    std::fprintf(stderr, "only %lld top-level domains found in %s\n", qlonglong(domains.size()),
                 argv[1]);
    return 1;
  }
  QStringList sorted(domains.begin(), domains.end());
  std::sort(sorted.begin(), sorted.end());

  QSaveFile output(QString::fromLocal8Bit(argv[2]));
  if (!output.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  QTextStream out(&output);
  out << "# Top-level domains: the single-label ICANN entries of the public suffix list\n";
  for (const QString& domain : sorted)
    out << domain << '\n';
  out.flush();
  return output.commit() ? 0 : 1;
}
