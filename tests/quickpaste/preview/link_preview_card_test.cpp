/*
 * Tests a link card against real HTTP servers on the loopback interface. The fetcher gets a page
 * through the worker pool, and the card turns it into a summary, an error with a fallback, or a
 * button that opens the browser. Each test sets the server's answers first, calls showPage, waits
 * for the card to settle, and then compares the card's state with the requests the server
 * recorded.
 */
#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "quickpaste/preview/link_page_fetcher.h"
#include "quickpaste/preview/link_preview_card.h"
#include "quickpaste/preview/loopback_page_server_fixture.h"
#include "quickpaste/preview/selectable_preview_text_view.h"
#include "support/wait_until.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::LoopbackPageServer;

// Wraps the HTML in the fixture's page response, to be given to answer().
QByteArray page(const QByteArray& html) {
  return LoopbackPageServer::page(html);
}

class LinkCard : public ::testing::Test {
protected:
  // The card holds a pointer to the fetcher, so fetcher_ is declared first and outlives it.
  LinkCard() : fetcher_(workerPool()), card_(nullptr, &fetcher_) {}
  LoopbackPageServer server_;
  LinkPageFetcher fetcher_;
  LinkPreviewCard card_;
};

TEST_F(LinkCard, OneGetWithoutCookiesShowsTheTitle) {
  server_.answer("/a",
                 page("<html><head><title>First &amp; best</title>"
                      "<meta property=\"og:description\" content=\"About it\"></head></html>"));
  card_.showPage(server_.url(QStringLiteral("/a")));
  ASSERT_TRUE(test::waitUntil([&] { return card_.summary().has_value(); }));
  EXPECT_EQ(card_.summary()->title, QStringLiteral("First & best"));
  EXPECT_EQ(card_.summary()->description, QStringLiteral("About it"));
  EXPECT_FALSE(card_.showsOpenInBrowserButton());
  // The same address again fetches nothing; a second page sends no cookie from the first.
  card_.showPage(server_.url(QStringLiteral("/a")));
  // No answer is set for /b, so the wait below accepts an error as well as a plain end of loading.
  card_.showPage(server_.url(QStringLiteral("/b")));
  ASSERT_TRUE(test::waitUntil(
      [&] { return card_.state().errorMessage.has_value() || !card_.isLoading(); }));
  QList<QByteArray> pages;
  for (const QByteArray& r : server_.requests())
    if (r.startsWith("GET /a ") || r.startsWith("GET /b ")) pages.append(r);
  // Exactly two requests, one for each path, show that the second call for /a did not fetch again.
  ASSERT_EQ(pages.size(), 2);
  for (const QByteArray& r : pages)
    EXPECT_FALSE(r.toLower().contains("\r\ncookie:")) << r.constData();
}

TEST_F(LinkCard, RedirectsSignInAddressesAndFailures) {
  // The redirect keeps the port and names the host localhost. It is followed, and the card then
  // offers the browser button, which it did not for /a.
  const QByteArray other = "http://localhost:" + QByteArray::number(server_.url("/").port()) + "/c";
  server_.answer("/r",
                 "HTTP/1.1 302 Found\r\nLocation: " + other + "\r\nContent-Length: 0\r\n\r\n");
  server_.answer("/c", page("<title>C</title>"));
  card_.showPage(server_.url(QStringLiteral("/r")));
  ASSERT_TRUE(test::waitUntil([&] { return card_.summary().has_value(); }));
  EXPECT_EQ(card_.state().currentURL->host(), QStringLiteral("localhost"));
  EXPECT_TRUE(card_.showsOpenInBrowserButton());

  // A sign-in address is settled inside the call: nothing is loading right afterwards, and the
  // button is there without a wait.
  card_.showPage(server_.url(QStringLiteral("/login?next=1")));
  EXPECT_FALSE(card_.isLoading());
  EXPECT_TRUE(card_.showsOpenInBrowserButton());
  // A further page is loaded so that the request list is known to be filled up to a point after
  // the sign-in address. Finding /d there gives the absence of /login its weight.
  server_.answer("/d", page("<title>D</title>"));
  card_.showPage(server_.url(QStringLiteral("/d")));
  ASSERT_TRUE(test::waitUntil([&] { return card_.summary().has_value(); }));
  bool askedForD = false;
  for (const QByteArray& r : server_.requests()) {
    EXPECT_FALSE(r.startsWith("GET /login"));
    askedForD = askedForD || r.startsWith("GET /d ");
  }
  EXPECT_TRUE(askedForD);

  // Server gone: the fallback takes the page's place, with the item's own text.
  const QUrl gone = server_.url(QStringLiteral("/e"));
  // The address is made before this, while the server still has its port; after closing, a
  // connection to that port is refused.
  server_.close();
  card_.showPage(gone, QStringLiteral("the item's text"));
  // Checked without a wait: the loading text is set before showPage returns.
  EXPECT_EQ(card_.statusText(), AppLocalization::currentString(QStringLiteral("加载中")));
  ASSERT_TRUE(test::waitUntil([&] { return !card_.isLoading(); }));
  // Said in the interface language, naming the host (never Qt's English text).
  EXPECT_EQ(card_.state().errorMessage, AppLocalization::currentFormattedString(
                                            QStringLiteral("%@ 拒绝了连接。"), {gone.host()}));
  EXPECT_TRUE(card_.showsOpenInBrowserButton());
  EXPECT_TRUE(card_.showsFallback());
  EXPECT_EQ(card_.fallbackMessage(), *card_.state().errorMessage);
  EXPECT_EQ(card_.fallbackTextView()->toPlainText(), QStringLiteral("the item's text"));
  QStringList texts;
  // The card is not shown in this test, so isVisible() would be false for every label; isHidden()
  // reads the label's own flag instead.
  for (const QLabel* label : card_.findChildren<QLabel*>())
    if (!label->isHidden()) texts.append(label->text());
  EXPECT_TRUE(texts.contains(AppLocalization::currentString(QStringLiteral("网页预览加载失败"))))
      << texts.join(QLatin1Char('|')).toStdString();
}

// A local server on two ports: a redirect from the copied port to the other one is left to
// the browser and never asked for; one that stays on the copied port is followed.
TEST_F(LinkCard, ARedirectToAnotherLocalPortIsNotFollowed) {
  LoopbackPageServer other;
  // Any path would get a good page, so a followed redirect would show up both as a summary and as
  // a request.
  other.answerEveryPath(page("<title>Other port</title>"));
  const QByteArray elsewhere = other.url(QStringLiteral("/secret")).toEncoded();
  server_.answer("/away",
                 "HTTP/1.1 302 Found\r\nLocation: " + elsewhere + "\r\nContent-Length: 0\r\n\r\n");
  card_.showPage(server_.url(QStringLiteral("/away")));
  ASSERT_TRUE(test::waitUntil([&] { return !card_.isLoading(); }));
  // The card takes the target as its current address although it did not fetch it, so the address
  // names where the redirect led.
  EXPECT_EQ(card_.state().currentURL, other.url(QStringLiteral("/secret")));
  EXPECT_FALSE(card_.summary().has_value());
  EXPECT_TRUE(card_.showsOpenInBrowserButton());
  // What the other port would have answered is given a moment to arrive.
  QTest::qWait(200);
  EXPECT_TRUE(other.requests().isEmpty());

  // A relative Location is resolved against the address that was asked for, so host and port stay
  // the same.
  server_.answer("/here", "HTTP/1.1 301 Moved\r\nLocation: /landing\r\nContent-Length: 0\r\n\r\n");
  server_.answer("/landing", page("<title>Landing</title>"));
  card_.showPage(server_.url(QStringLiteral("/here")));
  ASSERT_TRUE(test::waitUntil([&] { return card_.summary().has_value(); }));
  EXPECT_EQ(card_.summary()->title, QStringLiteral("Landing"));
  EXPECT_TRUE(other.requests().isEmpty());
}

// A page past the body limit is read up to the limit: the head still gives the card.
TEST_F(LinkCard, APageOverTheLimitIsReadToTheLimit) {
  QByteArray html = "<html><head><title>Long page</title></head><body>";
  // The body alone is twice the limit, but the title stands in the first few bytes, well within
  // the part that is read.
  html += QByteArray(2 * LinkPageFetcher::kMaxBodyBytes, 'x');
  server_.answer("/long", page(html));
  card_.showPage(server_.url(QStringLiteral("/long")));
  ASSERT_TRUE(test::waitUntil([&] { return !card_.isLoading(); }));
  // Stopping at the limit is not treated as a failed load.
  EXPECT_FALSE(card_.state().errorMessage.has_value());
  ASSERT_TRUE(card_.summary().has_value());
  EXPECT_EQ(card_.summary()->title, QStringLiteral("Long page"));
}

} // namespace
} // namespace olvu
