#pragma once

#include <optional>

#include "pquikit/image.h"
#include "pquikit/view.h"

// A view that draws one image stretched over its bounds at full opacity.
class PQSimpleBackgroundView : public pq::kit::View {
  Q_OBJECT

 public:
  explicit PQSimpleBackgroundView(const pq::kit::Rect& frame = {}) : View(frame) {}

  const std::optional<pq::kit::Image>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::optional<pq::kit::Image> image);

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  std::optional<pq::kit::Image> backgroundImage_;
};
