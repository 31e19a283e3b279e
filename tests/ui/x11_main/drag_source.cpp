// A drag source for the end-to-end test: a small window at the given place that starts a
// drag of the given files (as a text/uri-list, copy only) when the pointer presses it. It
// says READY once it is on screen and DROPPED n with Qt's drop action once the drag ends.
//
// pq_drag_source x y width height path...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "pquikit/drag_drop.h"

namespace {

class Source : public QWidget {
 public:
  explicit Source(std::vector<std::string> paths) : paths_(std::move(paths)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(230, 200, 60));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1 items").arg(paths_.size()));
  }

  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    drag->setMimeData(pq::kit::Pasteboard(paths_).toMimeData().release());
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    std::printf("DROPPED %d\n", int(action));
    std::fflush(stdout);
  }

 private:
  std::vector<std::string> paths_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 6) return 2;
  std::vector<std::string> paths(argv + 5, argv + argc);  // the bytes as given
  Source source(std::move(paths));
  source.setWindowFlag(Qt::FramelessWindowHint);
  source.setGeometry(std::stoi(argv[1]), std::stoi(argv[2]), std::stoi(argv[3]), std::stoi(argv[4]));
  source.show();
  QTimer::singleShot(300, [] {
    std::puts("READY");
    std::fflush(stdout);
  });
  return app.exec();
}
