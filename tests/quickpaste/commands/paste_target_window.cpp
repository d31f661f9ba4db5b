// A small text window that other processes paste into, for the end-to-end paste tests. After
// every paste (and every key it receives) it writes what it holds to the report file named
// by its first argument, as JSON, atomically.
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QSaveFile>
#include <QTextEdit>
#include <QUrl>

namespace {

class TargetEdit final : public QTextEdit {
public:
  explicit TargetEdit(QString reportPath) : reportPath_(std::move(reportPath)) { report(); }

protected:
  void insertFromMimeData(const QMimeData* source) override {
    ++pastes_;
    formats_ = source->formats();
    urls_.clear();
    for (const QUrl& url : source->urls())
      urls_.append(url.toString());
    imageSize_ = QSize();
    if (source->hasImage()) imageSize_ = qvariant_cast<QImage>(source->imageData()).size();
    if (!source->hasImage()) QTextEdit::insertFromMimeData(source);
    report();
  }
  void keyPressEvent(QKeyEvent* event) override {
    keys_.append(QKeySequence(event->keyCombination()).toString());
    QTextEdit::keyPressEvent(event);
    report();
  }

private:
  void report() {
    QJsonObject o;
    o["pastes"] = pastes_;
    o["text"] = toPlainText();
    o["html"] = toHtml();
    o["formats"] = QJsonArray::fromStringList(formats_);
    o["urls"] = QJsonArray::fromStringList(urls_);
    o["imageWidth"] = imageSize_.width();
    o["imageHeight"] = imageSize_.height();
    o["keys"] = QJsonArray::fromStringList(keys_);
    QSaveFile file(reportPath_);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QJsonDocument(o).toJson());
    file.commit();
  }

  QString reportPath_;
  int pastes_ = 0;
  QStringList formats_;
  QStringList urls_;
  QStringList keys_;
  QSize imageSize_;
};

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  TargetEdit edit(QString::fromLocal8Bit(argv[1]));
  edit.setWindowTitle(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("paste target"));
  edit.resize(400, 300);
  edit.show();
  return app.exec();
}
