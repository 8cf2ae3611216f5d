// The change search against a stand-in for the packer: a trial that says
// which sections fit for a given set of changes. What it must find: the
// smallest growth that packs (not an estimate), changes only where they
// help without making another section fail, growths that together fit
// when no single one does, and a search that stops when its trials run
// out, showing only what it tried.
#include "change_search.h"
#include "engine_fixture.h"
#include "plan_report.h"

#include <map>

using namespace engine_test;

namespace {

struct World {
  LinkScript ls;
  World() {
    ls.regions["DM"] = make_region("DM", 0, 0xff);
    ls.regions["PM"] = make_region("PM", 0, 0xff, CodeRegion);
    ls.segments["vars"] = make_segment("vars", 20, {ls.regions["DM"]});
    ls.segments["text"] = make_segment("text", 10, {ls.regions["PM"]});
  }
};

vplan::Unfit unfit(const std::string &name, const std::string &segment,
                   const std::string &region, uint64_t size) {
  vplan::Unfit u;
  u.section.name = name;
  u.section.file = "a.o";
  u.section.segment = segment;
  u.section.size = size;
  vplan::Candidate c;
  c.region = region;
  u.candidates.push_back(c);
  return u;
}

// A trial that fits `name` once `region` has grown by at least `needed`.
struct Needs {
  std::string name, region;
  uint64_t needed;
};

vplan::Trial trial_of(const std::vector<Needs> &needs, int &runs) {
  return [needs, &runs](const std::vector<vplan::Change> &changes) {
    ++runs;
    std::map<std::string, uint64_t> grown;
    for (const vplan::Change &c : changes)
      if (c.kind == vplan::Change::Grow)
        grown[c.region] += c.units;
    vplan::TrialResult r;
    r.ran = true;
    for (const Needs &n : needs)
      if (grown[n.region] < n.needed)
        r.unfit.insert("a.o\n" + n.name);
    return r;
  };
}

TEST(VplanChangeSearch, SmallestGrowthThatPacks) {
  World w;
  vplan::Plan plan;
  plan.unfit.push_back(unfit("vars?big", "vars", "DM", 10));
  int runs = 0;
  vplan::find_changes(w.ls, plan, trial_of({{"vars?big", "DM", 37}}, runs));
  ASSERT_EQ(plan.unfit[0].changes.size(), 1u);
  const vplan::Change &c = plan.unfit[0].changes[0];
  EXPECT_EQ(c.kind, vplan::Change::Grow);
  EXPECT_EQ(c.units, 37u);
  EXPECT_TRUE(c.link_fits);
  EXPECT_EQ(c.directives, std::vector<std::string>{"REGION DM 0x0000 0x0124 DATA;"});
  EXPECT_FALSE(plan.search_stopped);
  EXPECT_EQ(plan.trials, runs);
  EXPECT_TRUE(plan.together.empty());
}

TEST(VplanChangeSearch, NoSingleChangeFitsButGrowthsTogetherDo) {
  World w;
  vplan::Plan plan;
  plan.unfit.push_back(unfit("text?a", "text", "PM", 4));
  plan.unfit.push_back(unfit("vars?b", "vars", "DM", 4));
  int runs = 0;
  vplan::find_changes(w.ls, plan, trial_of({{"text?a", "PM", 5}, {"vars?b", "DM", 10}}, runs));
  ASSERT_EQ(plan.unfit[0].changes.size(), 1u);
  EXPECT_EQ(plan.unfit[0].changes[0].units, 5u);
  EXPECT_FALSE(plan.unfit[0].changes[0].link_fits);
  ASSERT_EQ(plan.together.size(), 2u);
  EXPECT_EQ(plan.together[0].region, "DM");
  EXPECT_EQ(plan.together[0].units, 10u);
  EXPECT_EQ(plan.together[1].region, "PM");
  EXPECT_EQ(plan.together[1].units, 5u);
  EXPECT_TRUE(plan.together[1].link_fits);
}

// A growth that lets the section in but pushes another one out is no
// answer; nor is anything when the trials run out.
TEST(VplanChangeSearch, NothingThatBreaksAnotherNorUntried) {
  World w;
  vplan::Plan plan;
  plan.unfit.push_back(unfit("vars?big", "vars", "DM", 10));
  int runs = 0;
  vplan::Trial breaks = [&runs](const std::vector<vplan::Change> &) {
    ++runs;
    vplan::TrialResult r;
    r.ran = true;
    r.unfit.insert("b.o\nvars?other"); // fitted before
    return r;
  };
  vplan::find_changes(w.ls, plan, breaks);
  EXPECT_TRUE(plan.unfit[0].changes.empty());

  vplan::Plan short_of_trials;
  short_of_trials.unfit.push_back(unfit("vars?big", "vars", "DM", 10));
  vplan::SearchLimits limits;
  limits.trials = 3;
  runs = 0;
  vplan::find_changes(w.ls, short_of_trials, trial_of({{"vars?big", "DM", 200}}, runs), limits);
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(short_of_trials.search_stopped);
  EXPECT_TRUE(short_of_trials.unfit[0].changes.empty());
}

} // namespace
