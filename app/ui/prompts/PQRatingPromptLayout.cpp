// The rating prompt's layout.

#include "PQPromptLayouts.h"
#include "pqui/PQButton.h"
#include "pqui/PQRatingPromptController.h"
#include "pqui/PQSimpleBackgroundView.h"
#include "pqui/PQSimpleColorView.h"

using namespace pq::kit;

void pq_build_PQRatingPrompt(PQRatingPromptController& owner) {
  auto* root = pq_prompt_root();
  owner.title_field = pq_prompt_view<PQSimpleColorView>(root, "title_field", Rect(40, 380, 340, 80));
  owner.prompt_field = pq_prompt_view<PQSimpleColorView>(root, "prompt_field", Rect(40, 320, 340, 44));
  owner.rate_button_ = pq_prompt_view<PQButton>(root, "rate_button", Rect(110, 220, 200, 44));
  owner.skip_button_ = pq_prompt_view<PQButton>(root, "skip_button", Rect(310, 20, 90, 24));
  // Both actions hold owner by reference, so the buttons must not fire once it has gone.
  owner.rate_button_->setAction([&owner](PQButton& sender) { owner.rate_button(&sender); });
  owner.skip_button_->setAction([&owner](PQButton& sender) { owner.skip_button(&sender); });
  owner.setView(root);
  // Comes after everything else, because it sets the draw blocks on the fields and buttons filled
  // in above and would meet null pointers if called earlier. The background it sets belongs to the
  // view handed over just before.
  owner.awakeFromNib();
}
