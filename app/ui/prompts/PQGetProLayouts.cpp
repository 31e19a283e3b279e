// The upgrade prompt's two layouts: the general page and the "Did you know?" pages.

#include "PQPromptLayouts.h"
#include "pqui/PQButton.h"
#include "pqui/PQGetProController.h"
#include "pqui/PQSimpleBackgroundView.h"
#include "pqui/PQSimpleColorView.h"

using namespace pq::kit;

// Frames are in the root's 420 by 600 space with y growing upwards, so the row at y 20 is the
// bottom one. This page assigns no right_button_ and no dyk fields.
void pq_build_GetProGeneral(PQGetProController& owner) {
  auto* root = pq_prompt_root();
  owner.generic_subtitle_field = pq_prompt_view<PQSimpleColorView>(root, "generic_subtitle_field", Rect(40, 420, 340, 24));
  owner.generic_description_field =
      pq_prompt_view<PQSimpleColorView>(root, "generic_description_field", Rect(40, 260, 340, 140));
  owner.get_pro_button_ = pq_prompt_view<PQButton>(root, "get_pro_button", Rect(110, 180, 200, 44));
  owner.learn_more_button_ = pq_prompt_view<PQButton>(root, "learn_more_button", Rect(60, 144, 300, 24));
  owner.left_button_ = pq_prompt_view<PQButton>(root, "left_button", Rect(20, 20, 90, 24));
  // The owner gets the root only after each view this page has is assigned to it.
  owner.finishLoading(root);
}

// Builds the page with two text fields and a button at either end of the bottom row. The right
// button ends at 250 + 150 = 400, which leaves the same 20 points to the edge as the left one has.
void pq_build_GetPro(PQGetProController& owner) {
  auto* root = pq_prompt_root();
  owner.dyk_main_field = pq_prompt_view<PQSimpleColorView>(root, "dyk_main_field", Rect(40, 300, 340, 240));
  owner.dyk_second_field = pq_prompt_view<PQSimpleColorView>(root, "dyk_second_field", Rect(40, 170, 340, 110));
  owner.get_pro_button_ = pq_prompt_view<PQButton>(root, "get_pro_button", Rect(110, 110, 200, 44));
  owner.learn_more_button_ = pq_prompt_view<PQButton>(root, "learn_more_button", Rect(60, 74, 300, 24));
  owner.left_button_ = pq_prompt_view<PQButton>(root, "left_button", Rect(20, 20, 150, 24));
  owner.right_button_ = pq_prompt_view<PQButton>(root, "right_button", Rect(250, 20, 150, 24));
  owner.finishLoading(root);
}
