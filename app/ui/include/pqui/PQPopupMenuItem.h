#pragma once

#include <QString>
#include <memory>

#include "pquikit/text.h"
#include "pquikit/view.h"

// One row of a PQPopupMenu: a title on the item background, white on the highlight colour
// when highlighted; an item without a title is a separator line. Items are the menu's own
// views, shown inside its popup while it is open. Main thread only.
class PQPopupMenuItem : public pq::kit::View {
  Q_OBJECT

 public:
  // A separator: {200, 18}; otherwise {max(title width + 20, 200), 30}, the width measured
  // with the given attributes.
  static pq::kit::Size itemSizeWithTitle(const QString& title, const pq::kit::TextAttributes& attributes);

  // The frame is {0, 0, item size}.
  PQPopupMenuItem(const QString& title, const QString& identification);
  static std::unique_ptr<PQPopupMenuItem> itemWithTitle(const QString& title, const QString& identification) {
    return std::make_unique<PQPopupMenuItem>(title, identification);
  }
  // Without title and identification.
  static std::unique_ptr<PQPopupMenuItem> seperatorItem() { return itemWithTitle({}, {}); }

  const QString& title() const { return title_; }
  void setTitle(const QString& title);
  // What the owner selects by and reads back.
  const QString& identification() const { return identification_; }
  void setIdentification(const QString& identification) { identification_ = identification; }
  bool hilight() const { return hilight_; }
  // Redraws when the value changes.
  void setHilight(bool hilight);
  bool isSeperator() const { return title_.isEmpty(); }

  // "Roboto-Regular" 11 pt without kerning, white when highlighted.
  static pq::kit::TextAttributes titleTextAttributes(bool highlighted);
  // {10, (height - th) / 2 + 2, width - 20, th}, th the height of "X" in the attributes.
  pq::kit::Rect titleBounds() const;

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  QString title_;
  QString identification_;
  bool hilight_ = false;
};

// The height of "X" in the attributes, in single precision: the title rects' height.
float pq_popup_title_height(const pq::kit::TextAttributes& attributes);
