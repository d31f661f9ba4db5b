#include "foundation/worker_pool.h"
#include "quickpaste/preview/link_page_fetcher.h"
#include "quickpaste/preview/link_preview_card.h"
#include "support/wait_until.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A loopback HTTP server that answers each request from a table and records what it got.
class PageServer {
public:
  PageServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          buffer_ += socket->readAll();
          if (!buffer_.contains("\r\n\r\n")) return;
          const QByteArray request = buffer_;
          buffer_.clear();
          requests_.append(request);
          const QByteArray path = request.split(' ').value(1);
          socket->write(
              responses_.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
          socket->disconnectFromHost();
        });
      }
    });
  }
  QUrl url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }
  void answer(const QByteArray& path, const QByteArray& response) { responses_[path] = response; }
  const QList<QByteArray>& requests() const { return requests_; }
  void close() { server_.close(); }

private:
  QTcpServer server_;
  QHash<QByteArray, QByteArray> responses_;
  QList<QByteArray> requests_;
  QByteArray buffer_;
};

QByteArray page(const QByteArray& html) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nSet-Cookie: sid=secret\r\n"
         "Content-Length: " +
         QByteArray::number(html.size()) + "\r\n\r\n" + html;
}

class LinkCard : public ::testing::Test {
protected:
  LinkCard() : fetcher_(workerPool()), card_(nullptr, &fetcher_) {}
  PageServer server_;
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
