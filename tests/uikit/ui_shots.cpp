#include "ui_shots.h"

#include <QDir>
#include <QImage>
#include <QWidget>

namespace pq::test {

std::string writeUiShot(QWidget& widget, const std::string& name) {
  QDir dir(QStringLiteral(PQ_UI_SHOTS_DIR));
  if (!dir.mkpath(QStringLiteral("."))) return {};
  std::string written;
  for (int scale : {1, 2}) {
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QString path = dir.filePath(QString::fromStdString(name) + QStringLiteral("@%1x.png").arg(scale));
    if (!image.save(path, "PNG")) return {};
    written += (written.empty() ? "" : " ") + path.toStdString();
  }
  return written;
}

}  // namespace pq::test
