/*
 * Builds the list of families from an included macro list, joins their patterns into one
 * GoogleTest filter, and credits finished tests to the families whose patterns match. Selection
 * and counting thus read the same pattern strings.
 */
#include "prim_level4_families.h"

#include <fnmatch.h>

#include <algorithm>

namespace prim_level4 {

std::vector<Family> registered_families() {
  std::vector<Family> out;
#define PQ_LEVEL4_FAMILY(name, cases) out.push_back(Family{name, cases});
#include "prim_level4_families.inc"
#undef PQ_LEVEL4_FAMILY
  return out;
}

// GoogleTest's "*" and "?" globs, patterns joined by ':'.
bool family_has(const Family& family, const std::string& full_name) {
  const std::string& patterns = family.cases;
  size_t start = 0;
  while (start < patterns.size()) {
    // For the last pattern find returns npos, which min cuts to the string's size; start then
    // passes the end and the loop stops.
    const size_t end = std::min(patterns.find(':', start), patterns.size());
    const std::string p = patterns.substr(start, end - start);
    if (!p.empty() && fnmatch(p.c_str(), full_name.c_str(), 0) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string combined_filter(const std::vector<Family>& families) {
  std::string out;
  for (const Family& f : families) {
    if (f.cases.empty()) continue;
    if (!out.empty()) out += ':';
    out += f.cases;
  }
  return out;
}

void FamilyTally::OnTestEnd(const ::testing::TestInfo& info) {
  const std::string name = std::string(info.test_suite_name()) + "." + info.name();
  const ::testing::TestResult* r = info.result();
  // There is no break: a test matched by two families counts in both.
  for (Family& f : families_) {
    if (!family_has(f, name)) continue;
    if (r->Failed())
      ++f.failed;
    else if (r->Skipped())
      ++f.skipped;
    else
      ++f.passed;
  }
}

}  // namespace prim_level4
