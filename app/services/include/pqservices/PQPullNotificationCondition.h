#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The attributes of one feed element, by name.
using PQXMLAttributes = std::map<std::string, std::string>;

// One integer expression of a condition: tokens split at every space, worked
// strictly from left to right over literals and storage variables.
class PQPullNotificationConditionSide {
 public:
  // An absent text gives no tokens, and the side evaluates to 0.
  static PQPullNotificationConditionSide conditionSideWithString(const std::optional<std::string>& text);
  explicit PQPullNotificationConditionSide(const std::optional<std::string>& text = std::nullopt);

  // Sums, differences and products wrap; x / 0 gives 0 and INT64_MIN / -1 INT64_MIN.
  int64_t evaluate() const;
  // "(" tokens joined by spaces ")".
  std::string description() const;
  const std::optional<std::vector<std::string>>& elements() const { return elements_; }

 private:
  std::optional<std::vector<std::string>> elements_;
};

enum PQPullNotificationOperator : int32_t {
  PQPullNotificationOperatorEqual = 0,
  PQPullNotificationOperatorNotEqual = 1,
  PQPullNotificationOperatorLessThen = 2,
  PQPullNotificationOperatorLessThenOrEqual = 3,
  PQPullNotificationOperatorGreaterThen = 4,
  PQPullNotificationOperatorGreaterThenOrEqual = 5,
};

// Two sides joined by a comparison, from the attributes "left", "operator" and
// "right" of a "condition" element.
class PQPullNotificationCondition {
 public:
  explicit PQPullNotificationCondition(const PQXMLAttributes& attributes);  // initWithAttributes

  // The exact name's code; a missing or unknown name gives "equal".
  static int32_t operatorCode(const std::optional<std::string>& name);
  // Code 0 and codes outside 1 to 5 print "equal".
  static const char* operatorName(int32_t code);

  // A code outside 0 to 5 never holds.
  bool evaluate() const;
  // "(left) operator (right)".
  std::string description() const;

  const PQPullNotificationConditionSide& left() const { return left_; }
  const PQPullNotificationConditionSide& right() const { return right_; }
  int32_t op() const { return op_; }
  void setLeft(PQPullNotificationConditionSide side) { left_ = std::move(side); }
  void setRight(PQPullNotificationConditionSide side) { right_ = std::move(side); }
  void setOp(int32_t op) { op_ = op; }

 private:
  PQPullNotificationConditionSide left_;
  int32_t op_ = PQPullNotificationOperatorEqual;
  PQPullNotificationConditionSide right_;
};
