#pragma once

#include <optional>

#include "pqui/PQLayer.h"
#include "pquikit/image.h"

// A layer that draws one picture stretched over its bounds (nothing without one): the
// main screen's background and drop indicator, the logo, the operation-mode caption.
class PQSimpleImageLayer : public PQLayer {
 public:
  const std::optional<pq::kit::Image>& nsImage() const { return nsImage_; }
  // Redraws the layer.
  void setNsImage(std::optional<pq::kit::Image> image);

  void draw(pq::kit::Canvas& canvas) override;

 private:
  std::optional<pq::kit::Image> nsImage_;
};
