/*
 * Renders a widget at scales 1 and 2, saves each image as a PNG and joins the paths with a space.
 */
#include "ui_shots.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "ui_test_support.h"

namespace pq::test {

std::string writeUiShot(QWidget& widget, const std::string& name) {
  QDir dir(QStringLiteral(PQ_UI_SHOTS_DIR));
  if (!dir.mkpath(QStringLiteral("."))) return {};
  std::string written;
  for (int scale : {1, 2}) {
    QImage image = renderWidget(widget, scale);
    QString path = dir.filePath(QString::fromStdString(name) + QStringLiteral("@%1x.png").arg(scale));
    // A name may hold a folder of its own ("prompts/rating").
    if (!QFileInfo(path).dir().mkpath(QStringLiteral("."))) return {};
    // A failure at scale 2 also answers with an empty string, though the @1x file is by then on
    // disk.
    if (!image.save(path, "PNG")) return {};
    if (!written.empty()) written += ' ';
    written += path.toStdString();
  }
  return written;
}

}  // namespace pq::test
