// The edit distance behind "did you mean": the optimal string alignment
// distance (Levenshtein's with swaps of neighbours, the commonest typing
// slip), on names compared without letter case, as users read them.
#include "nearest_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vplan {

namespace {

std::string lower(const std::string &text) {
  std::string result = text;
  for (char &c : result)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return result;
}

// The distance with letter case as written.
size_t case_distance(const std::string &a, const std::string &b) {
  const size_t n = a.size();
  const size_t m = b.size();
  // Three rows of the table: two back, one back, current.
  std::vector<size_t> before(m + 1), previous(m + 1), current(m + 1);
  for (size_t j = 0; j <= m; ++j)
    previous[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    current[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[m];
}

} // namespace

size_t edit_distance(const std::string &a, const std::string &b) {
  return case_distance(lower(a), lower(b));
}

std::string nearest_name(const std::string &name, const std::vector<std::string> &candidates) {
  const size_t limit = std::max<size_t>(1, name.size() / 3);
  std::string best;
  size_t best_distance = limit + 1;
  size_t best_case_distance = 0;
  for (const std::string &candidate : candidates) {
    if (candidate == name)
      continue;
    const size_t distance = edit_distance(name, candidate);
    if (distance > limit)
      continue;
    const size_t with_case = case_distance(name, candidate);
    if (distance < best_distance ||
        (distance == best_distance && with_case < best_case_distance)) {
      best = candidate;
      best_distance = distance;
      best_case_distance = with_case;
    }
  }
  return best;
}

} // namespace vplan
