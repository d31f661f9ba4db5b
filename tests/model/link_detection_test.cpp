/*
 * Checks which clipboard text counts as a link and what URL it yields. A table runs through the
 * public functions with the bundled list of top-level domains. The later tests load lists from
 * files of their own and pass them to the detector, to show how a list is read and when the
 * built-in sixteen domains step in.
 */
#include "model/link_detection.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

struct LinkCase {
  // Also becomes part of the test's name, so it must be unique in the table and use letters and
  // digits without blanks.
  const char* name;
  QString text;
  std::optional<QString> url;
};

class LinkDetectionTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkDetectionTest, WithBundledTopLevelDomains) {
  const LinkCase& c = GetParam();
  EXPECT_EQ(quickPasteDetectedLinkURLString(c.text), c.url);
  // The yes-or-no function must agree with the one that returns the URL in every row.
  EXPECT_EQ(quickPasteIsLinkText(c.text), c.url.has_value());
}

const std::optional<QString> kNone;

// An address of `length` characters: "https://example.com/" and a path of "a".
QString linkOfLength(qsizetype length) {
  QString link = QStringLiteral("https://example.com/");
  return link + QString(length - link.size(), u'a');
}
const QString kLongestLink = linkOfLength(LinkDetection::kMaxLinkLength);

INSTANTIATE_TEST_SUITE_P(
    Table, LinkDetectionTest,
    ::testing::Values(
        LinkCase{"https", "https://example.com/a?b=1", "https://example.com/a?b=1"},
        LinkCase{"trimmed", " \n https://example.com \n", "https://example.com"},
        LinkCase{"innerSpace", "https://example.com/a b", kNone},
        LinkCase{"schemeOnly", "http://", kNone},
        LinkCase{"badEscape", "https://x.com/a%zz", kNone},
        LinkCase{"braces", "https://x.com/{id}", kNone},
        LinkCase{"unicodePath", QString::fromUtf8("https://例子.com/路径"),
                 QString::fromUtf8("https://例子.com/路径")},
        LinkCase{"noHost", "https:///path", kNone},
        LinkCase{"capitalScheme", "HTTP://example.com", kNone},
        LinkCase{"wwwSingleLabel", "www.foo", "https://www.foo"},
        LinkCase{"bareKeepsCase", "Example.COM/Path?q#f", "https://Example.COM/Path?q#f"},
        LinkCase{"bareIdnTld", "example.xn--fiqs8s", "https://example.xn--fiqs8s"},
        LinkCase{"mdFileName", "readme.md", kNone},
        LinkCase{"mdWithSlash", "readme.md/", "https://readme.md/"},
        LinkCase{"mdWithPort", "readme.md:8080", "https://readme.md:8080"},
        LinkCase{"localhost", "LocalHost:3000/x", "https://LocalHost:3000/x"},
        LinkCase{"ipv4Port", "192.168.1.20:8080", "https://192.168.1.20:8080"},
        LinkCase{"ipv4Octet256", "1.2.3.256", kNone},
        LinkCase{"ipv4LeadingZero", "1.2.3.04", kNone}, LinkCase{"ipv4ThreeOctets", "1.2.3", kNone},
        LinkCase{"bracketedHost", "[::1]:8080", kNone}, LinkCase{"emptyLabel", "a..com", kNone},
        LinkCase{"trailingDot", "example.com.", kNone},
        LinkCase{"atInLabel", "me@example.com", kNone},
        LinkCase{"underscore", "my_host.com", kNone}, LinkCase{"oneCharTld", "example.c", kNone},
        LinkCase{"hyphenLabels", "-a-.com", "https://-a-.com"},
        LinkCase{"colonLetters", "example.com:abc", kNone},
        LinkCase{"ownName", "hello.olvu", kNone}, LinkCase{"unknownTld", "example.notatld", kNone},
        LinkCase{"plainWord", "hello", kNone}, LinkCase{"empty", "  ", kNone},
        LinkCase{"longestLink", kLongestLink, kLongestLink},
        LinkCase{"longestLinkPadded", "\n " + kLongestLink + " \n", kLongestLink},
        LinkCase{"tooLongForALink", linkOfLength(LinkDetection::kMaxLinkLength + 1), kNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkDetectionFallbackTest, MissingResourceUsesSixteenDomains) {
  const QSet<QString> domains = LinkDetection::loadTopLevelDomains({"/nonexistent/iana-tlds.txt"});
  EXPECT_EQ(domains.size(), 16);
  EXPECT_EQ(LinkDetection::detectedLinkURLString("example.io", domains), "https://example.io");
  EXPECT_EQ(LinkDetection::detectedLinkURLString("example.de", domains), std::nullopt);
  EXPECT_EQ(LinkDetection::detectedLinkURLString("www.example.de", domains),
            "https://www.example.de");
}

TEST(LinkDetectionFallbackTest, ReadsCommentsCaseAndAnyNewline) {
  test::TempDir dir;
  // One file mixes a comment, \n, \r\n and U+2028 as line ends, capitals and blanks around an
  // entry. The first candidate does not exist, so loading has to move on to the second.
  const QString path =
      dir.write("iana-tlds.txt", QString::fromUtf8("# Version 1\nDE\r\n  Olvu \u2028FR").toUtf8());
  const QSet<QString> domains = LinkDetection::loadTopLevelDomains({dir.file("none.txt"), path});
  EXPECT_EQ(domains, (QSet<QString>{"de", "olvu", "fr"}));
  // The ending "olvu" is refused even when the loaded list contains it.
  EXPECT_EQ(LinkDetection::detectedLinkURLString("a.olvu", domains), std::nullopt);
  // A file without entries counts as unusable and leads to the sixteen domains instead of an empty
  // set.
  const QString onlyComments = dir.write("comments.txt", "# nothing\n\n");
  EXPECT_EQ(LinkDetection::loadTopLevelDomains({onlyComments}).size(), 16);
  // The invalid bytes spoil the whole file: the readable "DE" before them is not kept.
  const QString notUtf8 = dir.write("bad.txt", QByteArray("DE\n\xff\xfe"));
  EXPECT_EQ(LinkDetection::loadTopLevelDomains({notUtf8}).size(), 16);
}

TEST(LinkDetectionResourceTest, BundledListIsGenerated) {
  const QSet<QString> domains =
      LinkDetection::loadTopLevelDomains(LinkDetection::resourceCandidates());
  // More than 1000 entries proves that the resource was found, since the fallback would give 16.
  EXPECT_GT(domains.size(), 1000);
  EXPECT_TRUE(domains.contains("com"));
  EXPECT_TRUE(domains.contains("xn--fiqs8s"));
  EXPECT_FALSE(domains.contains("co.uk"));
}

} // namespace
} // namespace olvu
