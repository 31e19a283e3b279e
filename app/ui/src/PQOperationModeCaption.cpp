/*
 * Makes the two-line caption that tells where the output goes and how pictures are resized.
 * pq_operation_mode_caption_lines chooses the wording from mode, folder and specs, and
 * pq_operation_mode_caption_image paints such a pair into a bitmap, so the texts can be had
 * without drawing.
 */
#include "pqui/PQOperationModeCaption.h"

#include <QImage>
#include <QPainter>

#include "PQDialogSupport.h"
#include "pqui/PQLocalizedText.h"
#include "pqplatform/utf8.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/canvas.h"
#include "pquikit/text.h"

using pq::kit::Rect;
using pq::kit::Size;

namespace {

// The value is put in after translation, so a translation may place the marker anywhere in the
// sentence.
QString filled(const char* english, const QString& value) {
  return pq_localized_text(english).replace(QStringLiteral("%@"), value);
}

QString with_limit(const char* english, int64_t limit) {
  return pq_localized_text(english).replace(QStringLiteral("%d"), QString::number(limit));
}

// The limit appears only in the four MAX names. An unknown resize mode reads as NONE.
QString resize_name(int32_t resizeMode, int64_t limit) {
  switch (resizeMode) {
    case PQResizeModeSmall: return pq_localized_text("SMALL");
    case PQResizeModeMedium: return pq_localized_text("MEDIUM");
    case PQResizeModeLarge: return pq_localized_text("LARGE");
    case PQResizeModeLimitWidth: return with_limit("MAX WIDTH %d", limit);
    case PQResizeModeLimitHeight: return with_limit("MAX HEIGHT %d", limit);
    case PQResizeModeLimitLongEdge: return with_limit("MAX LONG EDGE %d", limit);
    case PQResizeModeLimitShortEdge: return with_limit("MAX SHORT EDGE %d", limit);
    default: return pq_localized_text("NONE");
  }
}

}  // namespace

// Gives the last part of a path, ignoring slashes at its end: "/a/Photos//" becomes "Photos". The
// root stays "/", since its only character is never removed.
QString pq_caption_folder_name(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (const auto slash = name.rfind('/'); slash != std::string::npos && name.size() > 1) name.erase(0, slash + 1);
  // A path is bytes and need not be valid UTF-8, so it is repaired before it becomes a QString.
  return QString::fromStdString(pq::utf8_with_replacements(name));
}

// Folder and specs matter only when exporting; an export without a folder leaves the name blank. A
// mode that is neither export nor overwrite gets an empty first line, which the image leaves out.
std::pair<QString, QString> pq_operation_mode_caption_lines(int32_t mode, const std::optional<std::string>& folder,
                                                            const std::vector<PQOutputSpec>& specs,
                                                            int64_t resizeLimit) {
  QString where;
  if (mode == PQOperationModeExport) {
    where = filled("EXPORT TO: %@", folder ? pq_caption_folder_name(*folder) : QString());
  } else if (mode == PQOperationModeOverwrite) {
    where = pq_localized_text("OPTIMISE ORIGINALS");
  }
  QString resize;
  if (mode == PQOperationModeExport && specs.size() == 1) {
    resize = resize_name(specs.front().resizeMode(), resizeLimit);
  } else if (mode == PQOperationModeExport) {
    resize = pq_localized_text("MULTIPLE OPTIONS");
  } else {
    resize = pq_localized_text("NONE");
  }
  return {where, filled("RESIZE: %@", resize)};
}

pq::kit::Image pq_operation_mode_caption_image(Size size, double scale, const std::pair<QString, QString>& lines) {
  const double w = size.width * scale;
  const double h = size.height * scale;
  QImage bitmap(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
  // QImage is null for an empty size or when its memory cannot be had; the caller then gets an
  // empty image.
  if (bitmap.isNull()) return {};
  bitmap.fill(pq_darkWindowBackgroundColor().toQt());
  {
    // Drawn in pixels with the fonts scaled; the pixel ratio comes after, or the text
    // would be scaled twice.
    QPainter painter(&bitmap);
    pq::kit::Canvas canvas(painter, h);
    const pq::kit::TextAttributes attributes = pq_text("Roboto-Light", 10 * scale, pq_darkTextColor(), 70);
    if (!lines.first.isEmpty()) {
      drawInRectAndTruncateIfNeeded(canvas, lines.first, attributes,
                                    Rect(0, (0.75 * size.height - 7) * scale, w, 12 * scale));
    }
    // At height 40 and scale 2 the first line's box starts at (30 - 7) * 2 = 46 and this one at
    // (10 - 5) * 2 = 10, both 24 pixels high.
    drawInRectAndTruncateIfNeeded(canvas, lines.second, attributes,
                                  Rect(0, (0.25 * size.height - 5) * scale, w, 12 * scale));
  }
  // The block above has closed by now, which ends the painter before the bitmap is changed and
  // copied.
  bitmap.setDevicePixelRatio(scale);
  return pq::kit::Image(size, {bitmap});
}
