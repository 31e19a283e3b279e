#pragma once

#include <QFont>
#include <QString>
#include <string_view>

namespace pq::kit {

// A typeface at a size in points. A point is one device-independent pixel, whatever the
// screen's logical DPI.
class Font {
 public:
  // The one table of faces: "Roboto-Light", "Roboto-Regular", "Lato-Light"; any other
  // name (the system font among them) is Roboto Regular.
  static Font named(std::string_view name, double points);
  static Font systemFont(double points) { return named("", points); }

  const QString& name() const { return name_; }
  const QString& family() const { return family_; }
  int weight() const { return weight_; }
  double pointSize() const { return points_; }
  Font withSize(double points) const;

  // The QFont that draws `points` device-independent pixels high on the given logical DPI
  // (the primary screen's when 0).
  QFont qfont(double logicalDpiY = 0) const;

  bool operator==(const Font& o) const {
    return family_ == o.family_ && weight_ == o.weight_ && points_ == o.points_;
  }

 private:
  QString name_;
  QString family_;
  int weight_ = QFont::Normal;
  double points_ = 12;
};

}  // namespace pq::kit
