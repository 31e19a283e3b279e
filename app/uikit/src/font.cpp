/*
 * Maps a small set of face names to a Qt family and weight, and builds QFont objects whose size is
 * corrected for screen resolution. Font values are changed by copying, as withSize does.
 */
#include "pquikit/font.h"

#include <QGuiApplication>
#include <QScreen>
#include <array>

namespace pq::kit {

namespace {

struct Face {
  std::string_view name;
  const char* family;
  QFont::Weight weight;
};

constexpr std::array<Face, 3> kFaces{{
    {"Roboto-Light", "Roboto", QFont::Light},
    {"Roboto-Regular", "Roboto", QFont::Normal},
    {"Lato-Light", "Lato", QFont::Light},
}};

}  // namespace

// An unknown name is not an error: it falls back to Roboto at normal weight, while name_ keeps the
// name that was asked for.
Font Font::named(std::string_view name, double points) {
  Font f;
  f.name_ = QString::fromUtf8(name.data(), qsizetype(name.size()));
  f.family_ = QStringLiteral("Roboto");
  f.weight_ = QFont::Normal;
  for (const Face& face : kFaces) {
    if (face.name == name) {
      f.family_ = QString::fromLatin1(face.family);
      f.weight_ = face.weight;
    }
  }
  f.points_ = points;
  return f;
}

Font Font::withSize(double points) const {
  Font f = *this;
  f.points_ = points;
  return f;
}

// A zero or negative resolution means the primary screen's, or 96 when there is no screen.
QFont Font::qfont(double logicalDpiY) const {
  if (logicalDpiY <= 0) {
    QScreen* screen = QGuiApplication::primaryScreen();
    logicalDpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
  }
  QFont font(family_);
  font.setWeight(static_cast<QFont::Weight>(weight_));
  // Qt scales point sizes by dpi / 72, so this cancels that out: 12 at 96 dpi becomes 9 points,
  // which Qt renders 12 pixels high.
  font.setPointSizeF(points_ * 72.0 / logicalDpiY);
  font.setStyleStrategy(QFont::PreferMatch);
  font.setKerning(true);
  return font;
}

}  // namespace pq::kit
