#include "pqdesktop/PQApplicationIcon.h"

#include <QDir>
#include <QString>

#include "pquikit/image_library.h"

namespace {

constexpr const char* kEmblem = "can_big";

}  // namespace

QImage pq_application_icon_image(int pixels) {
  if (pixels <= 0) return {};
  const double side = pixels;
  const auto drawn = pq::kit::ImageLibrary::drawnAtSize(kEmblem, {side, side}, 1.0);
  if (!drawn || drawn->representations().empty()) return {};
  QImage image = drawn->representations().front();
  image.setDevicePixelRatio(1.0);
  return image.width() == pixels && image.height() == pixels ? image : QImage();
}

QIcon pq_application_icon() {
  QIcon icon;
  for (const int pixels : kPQIconSizes) {
    const QImage image = pq_application_icon_image(pixels);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

bool pq_write_application_icons(const std::string& folder, std::string* error) {
  for (const int pixels : kPQIconSizes) {
    const QString side = QString::number(pixels);
    const QString apps = QString::fromStdString(folder) + "/hicolor/" + side + "x" + side + "/apps";
    const QImage image = pq_application_icon_image(pixels);
    if (image.isNull()) {
      if (error) *error = "the emblem cannot be drawn at " + std::to_string(pixels) + " pixels";
      return false;
    }
    if (!QDir().mkpath(apps) || !image.save(apps + "/pressola.png", "PNG")) {
      if (error) *error = "cannot write " + (apps + "/pressola.png").toStdString();
      return false;
    }
  }
  return true;
}
