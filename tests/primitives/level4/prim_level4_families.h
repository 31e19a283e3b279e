// The kernel families whose cross-level cases the level-4 program runs, and
// a tally of each family's results.
#ifndef PRIM_LEVEL4_FAMILIES_H
#define PRIM_LEVEL4_FAMILIES_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace prim_level4 {

struct Family {
  std::string name;
  std::string cases;  // GoogleTest filter patterns joined by ':', no exclusions
  int passed = 0, failed = 0, skipped = 0;
};

// Every family registered in the build, in registration order.
std::vector<Family> registered_families();

// True when the test's full name "Suite.Name" is among the family's cases.
bool family_has(const Family& family, const std::string& full_name);

// The union of every family's cases, for the one test run.
std::string combined_filter(const std::vector<Family>& families);

// Counts each finished test against the families that hold it.
class FamilyTally : public ::testing::EmptyTestEventListener {
 public:
  explicit FamilyTally(std::vector<Family>& families) : families_(families) {}
  void OnTestEnd(const ::testing::TestInfo& info) override;

 private:
  std::vector<Family>& families_;
};

}  // namespace prim_level4

#endif
