#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <string>

#include "pqui/PQPromptViewController.h"

class PQButton;
class PQSimpleColorView;

// The upgrade prompt for the professional edition. Type 0 is the general page (the
// menu's), with BACK; types 1 to 4 are the "Did you know?" pages of the start-up, each
// highlighting one feature, with "Don't Show Again" and "Remind Me Later"; any other type
// shows a "Did you know?" page without texts. Completions: 0 for "Get Pressola Pro" and
// "Learn More About Pressola Pro" (after opening their page) and "Remind Me Later",
// 1 for "Don't Show Again", 2 for BACK. Reads and writes no settings. Main thread only.
class PQGetProController : public PQPromptViewController {
 public:
  PQGetProController() = default;
  ~PQGetProController() override;

  // Set before the view is first asked for: it picks the page then; later changes show nothing.
  uint64_t promptType() const { return promptType_; }
  void setPromptType(uint64_t type) { promptType_ = type; }

  // The highlighted feature and the other three of a "Did you know?" type; empty outside 1 to 4.
  static QString didYouKnowMainTextWithPromptType(int64_t type);
  static QString didYouKnowSecondTextWithPromptType(int64_t type);

  // https://HOST/app_services/macapp/pro_upgrade_learn?channel=retail (learnMore YES) or
  // .../pro_upgrade_buy?channel=retail, on the maker's web host (never its staging host);
  // empty while that host cannot be used.
  std::string urlForButton(bool learnMore) const;

  // The buttons' actions.
  void get_pro_button(PQButton* sender);
  void learn_more_button(PQButton* sender);
  void left_button(PQButton* sender);
  void right_button(PQButton* sender);

 protected:
  void loadView() override;

 private:
  friend void pq_build_GetProGeneral(PQGetProController& owner);
  friend void pq_build_GetPro(PQGetProController& owner);

  // Connects the buttons the layout made, installs the root and runs the set-up.
  void finishLoading(PQSimpleBackgroundView* root);
  void awakeFromNib();
  void setupDidYouKnowMainField(const QString& text);
  void setupDidYouKnowSecondField(const QString& text);
  void setupGenericSubtitleField();
  void setupGenericDescriptionField();
  void setupGetProButton();
  void setupLearnMoreButton();
  void setupLeftButton(bool back);
  void setupRightButton();
  void openPage(bool learnMore);

  // Outlets a page does not have stay empty.
  QPointer<PQSimpleColorView> generic_subtitle_field;
  QPointer<PQSimpleColorView> generic_description_field;
  QPointer<PQSimpleColorView> dyk_main_field;
  QPointer<PQSimpleColorView> dyk_second_field;
  QPointer<PQButton> learn_more_button_;
  QPointer<PQButton> get_pro_button_;
  QPointer<PQButton> left_button_;
  QPointer<PQButton> right_button_;
  uint64_t promptType_ = 0;
};
