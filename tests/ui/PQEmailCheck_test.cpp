/*
 * Runs one table of address texts past the static check, the controller's own method and the
 * filled-in form, and expects the same verdict from all three. The first two take the text as an
 * argument, while the form reads it from the email field of the built view, so a difference
 * between them shows up as a failure for that row. A short second loop then fixes the email and
 * varies the name.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "pqui/PQEmailCheck.h"
#include "pqui/PQNewsletterSignupController.h"
#include "pqui/PQVerticallyCenteredTextFieldCell.h"
#include "prompt_test_support.h"

namespace {

using pq::test::PromptTest;

class PQEmailCheckTest : public PromptTest {};

TEST_F(PQEmailCheckTest, TheFirstLinkDecidesAndTheNameOnlyNeedsACharacter) {
  const std::string address = "ann@mail.example";  // 16 bytes
  struct Case {
    std::string email;
    bool valid;
  };
  const std::vector<Case> cases = {
      {address, true},
      {"please write to ann.lee+news@mail.example thanks", true},  // words, then the address
      {"www.example.org or " + address, false},                    // a web address first
      {"see https://example.org/x " + address, false},
      {"example.org " + address, false},  // a bare domain first is a web link
      {address + " www.example.org", true},
      {"mailto:" + address, true},
      {"MailTo:" + address, true},
      {"<" + address + ">", true},
      {"Ann Lee <ann.lee@mail.example>,", true},
      {"(\"" + address + "\")!", true},
      {"v1.2 e.g. " + address, true},  // neither is a domain: passed over as text
      {"Gr\xC3\xBC\xC3\x9F" "e " + address, true},  // a word with non-ASCII bytes is text
      {"\xC3\xA4nn@mail.example", false},
      {"ann@ex\xC3\xA4mple.org", false},
      {"ann@mail", false},
      {"ann..lee@mail.example", false},
      {".ann@mail.example", false},
      {"ann.@mail.example", false},
      {"ann@-mail.example", false},
      {"ann@mail-.example", false},
      {"ann@mail.e", false},
      {"ann@mail.c0m", false},
      {"a@b@mail.example", false},
      {"ann lee@", false},
      {std::string(64, 'a') + "@mail.example", true},
      {std::string(65, 'a') + "@mail.example", false},
      {std::string(303, 'x') + " " + address, true},   // 320 bytes
      {std::string(304, 'x') + " " + address, false},  // 321 bytes
      {"", false},
      {"   ", false},
      {"no address here", false},
  };

  // The view has to be built before the fields can be looked up in it by name.
  PQNewsletterSignupController controller;
  auto* root = controller.viewWithContentScale(1);
  auto* name = find<PQVerticallyCenteredTextFieldCell>(root, "name_field");
  auto* email = find<PQVerticallyCenteredTextFieldCell>(root, "email_field");
  ASSERT_TRUE(name && email);
  email->lineEdit().setMaxLength(1000);  // past the field's own limit, to reach the check's
  // With a name filled in, nameAndEmailValid() depends on the email alone throughout the table.
  name->setStringValue("Ann");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email);
    EXPECT_EQ(PQEmailCheck::validateEmail(c.email), c.valid);
    EXPECT_EQ(controller.validateEmail(QString::fromStdString(c.email)), c.valid);
    email->setStringValue(QString::fromStdString(c.email));
    EXPECT_EQ(controller.nameAndEmailValid(), c.valid);
  }

  // The table's last row left an invalid text in the field, so a good address goes back first;
  // otherwise the name would make no difference.
  email->setStringValue(QString::fromStdString(address));
  // Writing std::pair without its types turns the literals into const char*, so the three pairs
  // share one type although their texts differ in length.
  for (auto [text, valid] : {std::pair{"   ", true}, std::pair{"", false}, std::pair{"A", true}}) {
    name->setStringValue(text);  // a name of spaces counts as filled
    EXPECT_EQ(controller.nameAndEmailValid(), valid) << "'" << text << "'";
  }
}

}  // namespace
