#pragma once

#include <functional>
#include <optional>

#include "pquikit/color.h"
#include "pquikit/view.h"

// A view drawn by a block, or else filled with its background colour.
class PQSimpleColorView : public pq::kit::View {
  Q_OBJECT

 public:
  using DrawBlock = std::function<void(PQSimpleColorView&, pq::kit::Canvas&, const pq::kit::Rect&)>;

  explicit PQSimpleColorView(const pq::kit::Rect& frame = {}) : View(frame) {}

  std::optional<pq::kit::Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<pq::kit::Color> color);
  const DrawBlock& drawBlock() const { return drawBlock_; }
  // None removes it.
  void setDrawBlock(DrawBlock block);

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  std::optional<pq::kit::Color> backgroundColor_;
  DrawBlock drawBlock_;
};
