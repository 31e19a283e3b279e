#pragma once

#include <string_view>

// Whether a sign-up field's text holds a usable e-mail address. The text is read as words
// split at white space, each stripped of the brackets, quotes and punctuation around it;
// the first word that is a link decides: an address (optionally after "mailto:") is
// accepted, a web link refused. Words that are neither are passed over, so "Ann at
// <ann@mail.example>" is accepted and "www.example.org or ann@mail.example" is not.
// Empty text, text over 320 bytes and text without a link are refused.
class PQEmailCheck {
 public:
  static constexpr std::size_t kMaximumLength = 320;

  static bool validateEmail(std::string_view text);

  // One word, already stripped: a mailbox "local@domain" within the usual limits.
  static bool isAddress(std::string_view word);
  // A host name of two or more labels whose last label is two or more letters.
  static bool isDomain(std::string_view word);
};
