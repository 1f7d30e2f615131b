#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/ms/ComparerOrderedSet.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::DataModel::ComparerOrderedSet;

// A mass and a tag: masses within 1 of each other are ordered by their tags, as filters are
// ordered by their further fields once their precursors lie within tolerance. Not transitive.
using Entry = std::pair<std::int32_t, std::int32_t>;

std::int32_t Tolerant(const Entry& a, const Entry& b) {
  if (a.first < b.first - 1) return -1;
  if (a.first > b.first + 1) return 1;
  return a.second < b.second ? -1 : (a.second > b.second ? 1 : 0);
}

std::int32_t Exact(const Entry& a, const Entry& b) { return a < b ? -1 : (a > b ? 1 : 0); }

struct LookupCase {
  std::string name;
  std::vector<Entry> added;  // the first by Reset, the others by Add, in order
  Entry probe;
  bool tolerant;
  bool contains;
};

class ComparerOrderedSetTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ComparerOrderedSetTest, LookupWalksTheTree) {
  const auto& c = GetParam();
  ComparerOrderedSet<Entry> set(c.tolerant ? Tolerant : Exact);
  set.Reset(c.added.front());
  for (std::size_t i = 1; i < c.added.size(); ++i) set.Add(c.added[i]);
  EXPECT_EQ(set.Contains(c.probe), c.contains);
}

// The two "tree_" cases are answered the other way by a search that halves the sorted entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparerOrderedSetTest,
    ::testing::Values(
        LookupCase{"single_within_tolerance", {{10, 0}}, {11, 0}, true, true},
        LookupCase{"single_apart", {{10, 0}}, {12, 0}, true, false},
        LookupCase{"tree_finds_what_halving_misses", {{5, 0}, {4, 1}, {0, 1}, {2, 0}}, {1, 1}, true, true},
        LookupCase{"tree_misses_what_halving_finds", {{4, 1}, {2, 2}, {0, 2}, {4, 0}}, {3, 1}, true, false},
        LookupCase{"exact_present", {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}, {6, 0}, false, true},
        LookupCase{"exact_absent", {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}, {5, 0}, false, false},
        LookupCase{"exact_many_ascending",
                   {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}},
                   {10, 0}, false, true},
        LookupCase{"exact_many_descending",
                   {{10, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}},
                   {1, 0}, false, true}),
    [](const auto& info) { return info.param.name; });

struct AddCase {
  std::string name;
  std::vector<Entry> added;
  std::size_t count;
};

class ComparerOrderedSetAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(ComparerOrderedSetAddTest, AddsWhatItsPathDoesNotHold) {
  const auto& c = GetParam();
  ComparerOrderedSet<Entry> set(Tolerant);
  set.Reset(c.added.front());
  for (std::size_t i = 1; i < c.added.size(); ++i) set.Add(c.added[i]);
  EXPECT_EQ(set.Count(), c.count);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComparerOrderedSetAddTest,
                         ::testing::Values(AddCase{"apart", {{0, 0}, {3, 0}, {6, 0}, {9, 0}}, 4},
                                           AddCase{"equal_on_path", {{0, 0}, {1, 0}, {3, 0}}, 2},
                                           AddCase{"only_reset", {{5, 0}}, 1}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace VelmorPexton::Testing
