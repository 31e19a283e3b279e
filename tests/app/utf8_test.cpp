/*
 * Runs tables of byte strings through the UTF-8 check and the replacement function, then feeds the
 * replaced text back into the check, so the two must agree on what is well formed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pqplatform/utf8.h"

namespace {

TEST(Utf8, AcceptsWellFormedTextOnly) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The last row passes its length because a string built from the bare literal would stop at the
  // NUL and test only "a".
  const std::vector<Case> cases = {
      {"", true},
      {"/plain/ascii.jpg", true},
      {"caf\xc3\xa9", true},
      {"\xe2\x82\xac", true},          // euro sign
      {"\xf0\x9f\x93\xb7", true},      // camera
      {"\xf4\x8f\xbf\xbf", true},      // U+10FFFF
      {"caf\xe9", false},              // Latin-1
      {"\xc0\xaf", false},             // overlong slash
      {"\xe0\x80\xaf", false},         // overlong slash
      {"\xed\xa0\x80", false},         // surrogate
      {"\xf4\x90\x80\x80", false},     // above U+10FFFF
      {"\xe2\x82", false},             // cut short
      {"\x80", false},                 // lone continuation
      {"\xff", false},
      {std::string("a\0b", 3), true},
  };
  for (const auto& c : cases) EXPECT_EQ(pq::is_valid_utf8(c.text), c.valid) << testing::PrintToString(c.text);
}

TEST(Utf8, ReplacesEachBadByteAndKeepsEveryWellFormedSequence) {
  // U+FFFD in UTF-8 is three bytes, so a replaced byte lengthens the text by two: the 8 bytes of
  // "caf\xe9.jpg" come out as 10.
  const std::string kBad = "\xef\xbf\xbd";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"caf\xc3\xa9 \xf0\x9f\x93\xb7", "caf\xc3\xa9 \xf0\x9f\x93\xb7"},
      {"caf\xe9.jpg", "caf" + kBad + ".jpg"},
      {"\xe2\x82x", kBad + kBad + "x"},          // cut short: both bytes
      {"\xc0\xaf", kBad + kBad},                 // overlong
      {"\xed\xa0\x80!", kBad + kBad + kBad + "!"},  // surrogate
      {"\xff\xc3\xa9", kBad + "\xc3\xa9"},
  };
  for (const auto& [text, clean] : cases) {
    // PrintToString escapes unprintable bytes, which keeps a failure message readable.
    EXPECT_EQ(pq::utf8_with_replacements(text), clean) << testing::PrintToString(text);
    EXPECT_TRUE(pq::is_valid_utf8(pq::utf8_with_replacements(text)));
  }
}

}  // namespace
