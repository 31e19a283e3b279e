// Exceptions of the quantization search. The entry points map Value (and
// std::bad_alloc) to internal error 2 and every other exception to 7.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Exceptions {

// A failure that carries one integer (the search raises it with 0 when a
// picture map cannot be allocated).
class Value : public std::exception {
 public:
  explicit Value(int value) noexcept : value_(value) {}
  int value() const noexcept { return value_; }
  const char* what() const noexcept override { return "Exceptions::Value"; }

 private:
  int value_;
};

// Any other reason a run cannot go on: input records that do not fit
// together, an image too small for the tile grid, an unknown quality level.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& why) : std::runtime_error(why) {}
};

}  // namespace Exceptions
