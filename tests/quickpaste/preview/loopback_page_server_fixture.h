#pragma once

// A loopback HTTP server for link previews: answers each request from a table (404 for a path
// it does not know, or one page for every path) and records the requests it got. Requests are
// answered while the test's event loop runs.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

namespace olvu::test {

class LoopbackPageServer {
public:
  LoopbackPageServer() {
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
          socket->write(responses_.value(
              path, every_.value_or("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")));
          socket->disconnectFromHost();
        });
      }
    });
  }
  // An HTML page answer that sets a cookie.
  static QByteArray page(const QByteArray& html) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
           "Set-Cookie: sid=secret\r\nContent-Length: " +
           QByteArray::number(html.size()) + "\r\n\r\n" + html;
  }
  QUrl url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }
  void answer(const QByteArray& path, const QByteArray& response) { responses_[path] = response; }
  // The answer of every path not in the table.
  void answerEveryPath(const QByteArray& response) { every_ = response; }
  const QList<QByteArray>& requests() const { return requests_; }
  // The GET requests whose path starts with `path`.
  QList<QByteArray> requestsFor(const QByteArray& path) const {
    const QByteArray prefix = "GET " + path;
    QList<QByteArray> found;
    for (const QByteArray& r : requests_)
      if (r.startsWith(prefix)) found.append(r);
    return found;
  }
  void close() { server_.close(); }

private:
  QTcpServer server_;
  QHash<QByteArray, QByteArray> responses_;
  std::optional<QByteArray> every_;
  QList<QByteArray> requests_;
  QByteArray buffer_;
};

} // namespace olvu::test
