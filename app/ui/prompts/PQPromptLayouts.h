#pragma once

// The prompt screens' layouts, in place of their interface files: each builds the view
// tree with every view named after its field, connects the fields and actions to the
// owner, installs the root and runs the owner's set-up.

#include <QString>

#include "pqui/PQSimpleBackgroundView.h"
#include "pquikit/geometry.h"
#include "pquikit/view.h"

class PQGetProController;
class PQNewsletterSignupController;
class PQRatingPromptController;

void pq_build_PQNewsletterSignup(PQNewsletterSignupController& owner);
void pq_build_PQRatingPrompt(PQRatingPromptController& owner);
void pq_build_GetProGeneral(PQGetProController& owner);
void pq_build_GetPro(PQGetProController& owner);

// Every root is the size of the tall backgrounds.
inline constexpr pq::kit::Size kPQPromptScreenSize{420, 600};

// A new view of the type with the frame, named, added to the parent (none: left outside).
template <class T>
T* pq_prompt_view(pq::kit::View* parent, const char* name, const pq::kit::Rect& frame) {
  auto* view = new T(frame);
  view->setObjectName(QString::fromLatin1(name));
  if (parent) parent->addSubview(view);
  return view;
}

// A screen's root: the background view named "view", outside any parent.
inline PQSimpleBackgroundView* pq_prompt_root() {
  return pq_prompt_view<PQSimpleBackgroundView>(nullptr, "view", pq::kit::Rect({0, 0}, kPQPromptScreenSize));
}
