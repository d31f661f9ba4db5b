#include "foundation/worker_pool.h"
#include "quickpaste/preview/link_page_fetcher.h"
#include "quickpaste/preview/link_preview_card.h"
#include "quickpaste/preview/loopback_page_server_fixture.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::LoopbackPageServer;

QByteArray page(const QByteArray& html) {
  return LoopbackPageServer::page(html);
}

class LinkCard : public ::testing::Test {
protected:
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
  card_.showPage(server_.url(QStringLiteral("/b")));
  ASSERT_TRUE(test::waitUntil(
      [&] { return card_.state().errorMessage.has_value() || !card_.isLoading(); }));
  QList<QByteArray> pages;
  for (const QByteArray& r : server_.requests())
    if (r.startsWith("GET /a ") || r.startsWith("GET /b ")) pages.append(r);
  ASSERT_EQ(pages.size(), 2);
  for (const QByteArray& r : pages)
    EXPECT_FALSE(r.toLower().contains("\r\ncookie:")) << r.constData();
}

TEST_F(LinkCard, RedirectsSignInAddressesAndFailures) {
  const QByteArray other = "http://localhost:" + QByteArray::number(server_.url("/").port()) + "/c";
  server_.answer("/r",
                 "HTTP/1.1 302 Found\r\nLocation: " + other + "\r\nContent-Length: 0\r\n\r\n");
  server_.answer("/c", page("<title>C</title>"));
  card_.showPage(server_.url(QStringLiteral("/r")));
  ASSERT_TRUE(test::waitUntil([&] { return card_.summary().has_value(); }));
  EXPECT_EQ(card_.state().currentURL->host(), QStringLiteral("localhost"));
  EXPECT_TRUE(card_.showsOpenInBrowserButton());

  card_.showPage(server_.url(QStringLiteral("/login?next=1")));
  EXPECT_FALSE(card_.isLoading());
  EXPECT_TRUE(card_.showsOpenInBrowserButton());
  server_.answer("/d", page("<title>D</title>"));
  card_.showPage(server_.url(QStringLiteral("/d")));
  ASSERT_TRUE(test::waitUntil([&] { return card_.summary().has_value(); }));
  bool askedForD = false;
  for (const QByteArray& r : server_.requests()) {
    EXPECT_FALSE(r.startsWith("GET /login"));
    askedForD = askedForD || r.startsWith("GET /d ");
  }
  EXPECT_TRUE(askedForD);

  const QUrl gone = server_.url(QStringLiteral("/e"));
  server_.close();
  card_.showPage(gone);
  ASSERT_TRUE(test::waitUntil([&] { return !card_.isLoading(); }));
  EXPECT_TRUE(card_.state().errorMessage.has_value());
  EXPECT_TRUE(card_.showsOpenInBrowserButton());
}

} // namespace
} // namespace olvu
