/*
 * Evaluates one comparison between two small arithmetic expressions. Each side is split into
 * tokens when it is constructed but computed only on evaluation, when names are looked up in the
 * shared storage, so the same condition can change its answer as the variables change. Bad input
 * raises no error: a missing side counts as 0 and an unknown operator as "equal".
 */
#include "pqservices/PQPullNotificationCondition.h"

#include <array>
#include <cinttypes>
#include <limits>

#include "feed_attribute.h"
#include "leading_integer.h"
#include "pqcore/PQLog.h"
#include "pqservices/PQPullNotificationStorage.h"

namespace {

// The position is the operator's code: operatorCode returns the index and evaluate switches on it,
// so the order must match the PQPullNotificationOperator constants. The spellings are what the
// attribute is compared with; a changed one would make existing conditions fall back to "equal".
constexpr std::array<const char*, 6> kOperatorNames = {
    "equal", "not-equal", "less-then", "less-then-or-equal", "greater-then", "greater-then-or-equal"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A minus sign counts only with a digit right after it: "-5" is a number, "-" alone is not. Other
// tokens, "+5" among them, are taken as variable names.
bool is_literal(const std::string& token) {
  if (token.empty()) return false;
  return is_digit(token[0]) || (token[0] == '-' && token.size() >= 2 && is_digit(token[1]));
}

// Two's complement wrapping, never signed overflow.
int64_t wrap(uint64_t value) { return static_cast<int64_t>(value); }

// Covers the two divisions C++ leaves undefined. Dividing by 0 gives 0, and the smallest value
// divided by -1, whose result does not fit, stays as it is, in line with the wrapping of the other
// operations.
int64_t divide(int64_t value, int64_t divisor) {
  if (divisor == 0) return 0;
  if (divisor == -1 && value == std::numeric_limits<int64_t>::min()) return value;
  return value / divisor;
}

enum class Pending { Assign, Add, Subtract, Multiply, Divide };

}  // namespace

PQPullNotificationConditionSide PQPullNotificationConditionSide::conditionSideWithString(
    const std::optional<std::string>& text) {
  return PQPullNotificationConditionSide(text);
}

PQPullNotificationConditionSide::PQPullNotificationConditionSide(const std::optional<std::string>& text) {
  // A missing attribute leaves no elements at all, whereas an empty text yields one empty token.
  if (!text) return;
  std::vector<std::string> tokens;
  size_t start = 0;
  for (;;) {
    // Splits at every single space, so operators need spaces around them: "a+b" stays one token
    // and is looked up as one variable.
    const size_t space = text->find(' ', start);
    if (space == std::string::npos) {
      tokens.push_back(text->substr(start));
      break;
    }
    tokens.push_back(text->substr(start, space - start));
    start = space + 1;
  }
  elements_ = std::move(tokens);
}

// Works strictly from left to right without precedence: "2 + 3 * 4" is (2 + 3) * 4 = 20.
int64_t PQPullNotificationConditionSide::evaluate() const {
  if (!elements_) return 0;
  const auto storage = PQPullNotificationStorage::sharedStorage();
  int64_t value = 0;
  Pending pending = Pending::Assign;
  for (const auto& token : *elements_) {
    // Operators are compared before literals and names, so a lone "-" is never looked up as a
    // variable. Of several operators in a row the last one counts.
    if (token == "+") { pending = Pending::Add; continue; }
    if (token == "-") { pending = Pending::Subtract; continue; }
    if (token == "*") { pending = Pending::Multiply; continue; }
    if (token == "/") { pending = Pending::Divide; continue; }
    const int64_t operand =
        is_literal(token) ? pq::services::leading_integer(token) : storage->storageValueForKey(token);
    // The sums are done unsigned because signed overflow is undefined; wrap turns the result back,
    // so the largest value plus 1 becomes the smallest.
    const auto a = static_cast<uint64_t>(value), b = static_cast<uint64_t>(operand);
    // The pending operation is not reset after an operand, so it also applies to a following
    // operand without an operator: "10 - 2 3" gives 10 - 2 - 3 = 5.
    switch (pending) {
      case Pending::Assign: value = operand; break;
      case Pending::Add: value = wrap(a + b); break;
      case Pending::Subtract: value = wrap(a - b); break;
      case Pending::Multiply: value = wrap(a * b); break;
      case Pending::Divide: value = divide(value, operand); break;
    }
  }
  return value;
}

std::string PQPullNotificationConditionSide::description() const {
  std::string text = "(";
  if (elements_) {
    for (size_t i = 0; i < elements_->size(); ++i) {
      if (i > 0) text += ' ';
      text += (*elements_)[i];
    }
  }
  return text + ")";
}

PQPullNotificationCondition::PQPullNotificationCondition(const PQXMLAttributes& attributes) {
  using pq::services::feed_attribute;
  left_ = PQPullNotificationConditionSide::conditionSideWithString(feed_attribute(attributes, "left"));
  op_ = operatorCode(feed_attribute(attributes, "operator"));
  right_ = PQPullNotificationConditionSide::conditionSideWithString(feed_attribute(attributes, "right"));
}

// Names must match exactly, case included; a missing or unknown one means "equal".
int32_t PQPullNotificationCondition::operatorCode(const std::optional<std::string>& name) {
  if (!name) return PQPullNotificationOperatorEqual;
  for (size_t code = 0; code < kOperatorNames.size(); ++code)
    if (*name == kOperatorNames[code]) return static_cast<int32_t>(code);
  return PQPullNotificationOperatorEqual;
}

const char* PQPullNotificationCondition::operatorName(int32_t code) {
  // Keeps the index inside the table: negative codes and those past its end get the first name, as
  // 0 does.
  if (code < 1 || code >= static_cast<int32_t>(kOperatorNames.size())) return kOperatorNames[0];
  return kOperatorNames[static_cast<size_t>(code)];
}

bool PQPullNotificationCondition::evaluate() const {
  const int64_t l = left_.evaluate();
  const int64_t r = right_.evaluate();
  if (pq_diagnostic_logging.load())
    pq_log(PQLogLevelDiagnostic, "condition %s left = %" PRId64 ", right = %" PRId64,
           pq_log_printable(description()).c_str(), l, r);
  switch (op_) {
    case PQPullNotificationOperatorEqual: return l == r;
    case PQPullNotificationOperatorNotEqual: return l != r;
    case PQPullNotificationOperatorLessThen: return l < r;
    case PQPullNotificationOperatorLessThenOrEqual: return l <= r;
    case PQPullNotificationOperatorGreaterThen: return l > r;
    case PQPullNotificationOperatorGreaterThenOrEqual: return l >= r;
    // A code outside the known six never holds, so the notification it belongs to is not shown.
    default: return false;
  }
}

std::string PQPullNotificationCondition::description() const {
  return left_.description() + " " + operatorName(op_) + " " + right_.description();
}
