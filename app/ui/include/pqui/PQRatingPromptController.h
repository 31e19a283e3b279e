#pragma once

#include <QPointer>
#include <optional>
#include <string>

#include "pqui/PQPromptViewController.h"

class PQButton;
class PQSimpleColorView;

// The rating prompt: "RATE Pressola" opens the rating page and ends the question for good
// ("did-rate-app" YES, completion 0); "SKIP" puts it off until the saving level has grown
// ("last-known-savings" = the current level, completion 1). Main thread only.
class PQRatingPromptController : public PQPromptViewController {
 public:
  PQRatingPromptController() = default;
  ~PQRatingPromptController() override;

  // "client=retail&version=V&sales-channel=C", the version and the sales channel each
  // percent-encoded, so neither can add a parameter or end the query.
  std::string ratingURLParameters() const;
  // "web-staging-host" when "rating-use-staging" is YES, else "web-host"; empty when the
  // setting is empty or refused.
  std::string server() const;
  // https://HOST/app_services/macapp/rate?QUERY; none while the host cannot be used.
  std::optional<std::string> ratingURL() const;

  // The buttons' actions.
  void rate_button(PQButton* sender);
  void skip_button(PQButton* sender);

 protected:
  void loadView() override;

 private:
  friend void pq_build_PQRatingPrompt(PQRatingPromptController& owner);

  void awakeFromNib();
  void setupTitleField();
  void setupPromptField();
  void setupRateButton();
  void setupSkipButton();

  QPointer<PQSimpleColorView> title_field;
  QPointer<PQSimpleColorView> prompt_field;
  QPointer<PQButton> rate_button_;
  QPointer<PQButton> skip_button_;
};
