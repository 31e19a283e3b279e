#pragma once

#include <QFile>
#include <QString>
#include <span>
#include <string>
#include <vector>

#include "pqcore/PQPresentationImage.h"

namespace pq::test {

// The thumbnails the core makes of the shared test photos, made as it makes them (the
// size rule of the stack, a 2x decode); empty when a photo is missing.
inline std::vector<PQPresentationImage> core_thumbnails(const std::vector<std::string>& names) {
  std::vector<PQPresentationImage> out;
  for (const std::string& name : names) {
    QFile file(QStringLiteral(PQ_PHOTOS_DIR "/") + QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const std::span<const uint8_t> jpeg(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                        static_cast<size_t>(bytes.size()));
    const auto size = pq_jpeg_data_size(jpeg);
    if (!size) return {};
    out.push_back(resizedImageWithSize(jpeg, calculateLimitedImageSize(*size, pq_max_image_layer_size()), 2.0));
  }
  return out;
}

}  // namespace pq::test
