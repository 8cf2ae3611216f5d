// The packer behind pack_sections against the plain one: for the same
// regions, segments and sections, every placement (region, address, from,
// list order), every message and every error count must be the same.
#include "engine_fixture.h"

#include "pack_sections.h"
#include "packing_world.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace engine_test;

namespace {

using packing_world::numbered;
using packing_world::Packer;

// One link's memory model, built the same way twice from a seed.
struct World {
  std::vector<RegionPointer> regions; // every region, subregion and overlay
  std::vector<InputSectionPointer> sections; // placed beforehand, then to pack
  SectionList list;
  RegionPointer overflow;
  bool second_round = false;

  ~World() {
    for (const RegionPointer &r : regions)
      r->clear();
    if (overflow)
      overflow->clear();
  }
};

// What a packing leaves behind, in comparable form.
struct Outcome {
  // Per region: (section index, address, from) in list order.
  std::vector<std::vector<std::tuple<int, uint32_t, uint32_t>>> placed;
  std::string messages;
  int errors = 0;

  bool operator==(const Outcome &) const = default;
};

Outcome snapshot(const World &w, const std::string &messages, int errors) {
  std::map<const Section *, int> index;
  for (size_t i = 0; i < w.sections.size(); ++i)
    index[w.sections[i].get()] = static_cast<int>(i);
  Outcome out;
  std::vector<RegionPointer> all = w.regions;
  if (w.overflow)
    all.push_back(w.overflow);
  for (const RegionPointer &r : all) {
    out.placed.emplace_back();
    for (const PlacedSection &e : r->placed())
      out.placed.back().emplace_back(index.count(e.section.get()) ? index[e.section.get()] : -1,
                                     e.address, e.from);
  }
  out.messages = messages;
  out.errors = errors;
  return out;
}

// Packs the world's list; with a second round, then empties the code
// regions and packs their sections again with new sizes, as trial
// relaxation does.
Outcome pack_world(World &w, Packer packer) {
  Diagnostics d;
  packer(w.list, w.overflow);
  if (w.second_round) {
    SectionList again;
    std::vector<RegionPointer> code = w.regions;
    if (w.overflow)
      code.push_back(w.overflow);
    for (const RegionPointer &r : code)
      if (r->is_code())
        for (const SectionPointer &s : r->clear())
          again.push_back(s);
    for (const SectionPointer &s : again)
      s->set_size(s->get_size() - s->get_size() / 4); // relaxation shrinks code
    packer(again, RegionPointer());
  }
  const int errors = d.errors();
  return snapshot(w, d.text(), errors);
}

// A random world: a few regions (some near the top of the address space),
// subregions (also nested, also reaching outside their master), overlays,
// segments with every option and a few priorities, earlier placements that
// leave holes and placements below subregions, caches filled by queries,
// and sections of every kind, some that fit nowhere.
void build_world(World &w, uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  auto chance = [&](uint32_t percent) { return pick(100) < percent; };

  const uint32_t n_roots = 1 + pick(4);
  std::vector<RegionPointer> roots;
  for (uint32_t i = 0; i < n_roots; ++i) {
    const RegionType type = static_cast<RegionType>(pick(3));
    uint32_t start = pick(4) * 0x400 + pick(64);
    uint32_t length = 8 + pick(chance(20) ? 40 : 400);
    if (chance(8)) { // at the very top of the address space
      start = (type == CodeRegion ? 0x7FFFFFFF : 0xFFFFFFFF) - length;
    }
    RegionPointer r(new Region(numbered("R", i), start, start + length, type));
    roots.push_back(r);
    w.regions.push_back(r);
  }
  const uint32_t n_subs = pick(4);
  for (uint32_t i = 0; i < n_subs; ++i) {
    const RegionPointer &master = w.regions[pick(static_cast<uint32_t>(w.regions.size()))];
    const uint32_t span = master->get_end() - master->get_start();
    uint32_t lo = master->get_start() + pick(span + 1);
    uint32_t hi = lo + pick(master->get_end() - lo + 1);
    if (chance(10) && lo >= 4)
      lo -= 4; // reaches below the master
    if (master->is_code()) { // the subregion takes the code bit itself
      lo &= ~Region::codebit;
      hi &= ~Region::codebit;
    }
    if (lo > hi)
      std::swap(lo, hi);
    w.regions.push_back(RegionPointer(new SubRegion(master, numbered("S", i), lo, hi)));
  }
  const uint32_t n_overlays = pick(3);
  for (uint32_t i = 0; i < n_overlays; ++i) {
    const RegionPointer &parent = roots[pick(n_roots)];
    OverlayPointer ov = parent->new_overlay(numbered("O", i), parent->is_code() ? 32 : 24);
    w.regions.push_back(RegionPointer(ov.get()));
  }
  if (chance(5)) { // also a candidate of segments
    w.overflow = w.regions[pick(static_cast<uint32_t>(w.regions.size()))];
  } else if (chance(50)) {
    const bool big = chance(60);
    w.overflow = RegionPointer(new Region("__Overflow__", 0x40000000,
                                          big ? 0x7FFFFFFF : 0x40000000 + pick(80), CodeRegion));
  }

  std::vector<SegmentPointer> segments;
  const uint32_t n_segments = 1 + pick(6);
  for (uint32_t i = 0; i < n_segments; ++i) {
    OptionList options;
    for (uint32_t k = pick(3); k > 0; --k)
      options.push_back(static_cast<SegmentOption>(pick(3)));
    RegionList candidates;
    for (uint32_t k = pick(5); k > 0; --k)
      candidates.push_back(w.regions[pick(static_cast<uint32_t>(w.regions.size()))]);
    if (chance(5))
      for (const RegionPointer &r : w.regions) // more than 16 for a balanced sort
        for (int copies = 0; copies < 5; ++copies)
          candidates.push_back(r);
    segments.push_back(SegmentPointer(
        new Segment(numbered("seg", i), pick(3), options, candidates)));
  }

  auto new_section = [&](const std::string &name) {
    const bool code = chance(50);
    uint32_t size = chance(5) ? 0 : 1 + pick(chance(10) ? 200 : 40);
    uint32_t alignment = chance(5) ? 6 : chance(2) ? 35 + pick(10) : pick(4);
    InputSectionPointer s = make_section(name, size, alignment, code ? code_flags : data_flags,
                                         numbered("f", pick(3), ".o"));
    w.sections.push_back(s);
    return s;
  };

  // Earlier placements anywhere in a region's or subregion's range.
  for (uint32_t k = chance(50) ? pick(6) : 0; k > 0; --k) {
    const RegionPointer &r = w.regions[pick(static_cast<uint32_t>(w.regions.size()))];
    InputSectionPointer s = new_section(numbered("early", k));
    const uint32_t span = r->get_end() - r->get_start();
    const uint32_t from = r->get_start() + pick(span + 1);
    uint32_t address;
    r->pack_in(s, from, r->get_end(), address);
  }
  // Questions that leave entries in the caches.
  for (uint32_t k = chance(30) ? pick(5) : 0; k > 0; --k) {
    InputSectionPointer probe = make_section("probe", pick(60), pick(4));
    w.regions[pick(static_cast<uint32_t>(w.regions.size()))]->could_pack(*probe);
  }

  // A section placed twice and then resized would change a placement behind
  // a region's cache, which the pipeline never does.
  w.second_round = chance(25);
  const uint32_t n_sections = 1 + pick(chance(2) ? 300 : chance(10) ? 60 : 25);
  for (uint32_t i = 0; i < n_sections; ++i) {
    InputSectionPointer s = new_section(numbered("s", i));
    if (!chance(5))
      s->set_segment(segments[pick(n_segments)]);
    w.list.push_back(s);
    if (!w.second_round && chance(3))
      w.list.push_back(s); // the same section twice
  }
}

Outcome run_seed(uint32_t seed, Packer packer) {
  World w;
  {
    Diagnostics construction; // construction messages are not under test
    build_world(w, seed);
  }
  return pack_world(w, packer);
}

std::string describe(const Outcome &o) {
  std::string text = o.messages + "errors " + std::to_string(o.errors) + "\n";
  for (size_t r = 0; r < o.placed.size(); ++r) {
    text += numbered("region ", r, ":");
    for (const auto &[s, address, from] : o.placed[r])
      text += numbered(" ", static_cast<uint64_t>(s + 1)) + numbered("@", address) +
              numbered("/", from);
    text += "\n";
  }
  return text;
}

// VLINK_PACKING_SEEDS=N runs N worlds instead of 3000.
TEST(PackingDifferential, RandomWorldsMatchThePlainPacker) {
  const uint32_t last_seed = getenv("VLINK_PACKING_SEEDS") ? atoi(getenv("VLINK_PACKING_SEEDS")) : 3000;
  for (uint32_t seed = 1; seed <= last_seed; ++seed) {
    const Outcome want = run_seed(seed, pack_sections_reference);
    const Outcome got = run_seed(seed, pack_sections);
    ASSERT_EQ(got, want) << "seed " << seed << "\nplain packer:\n"
                         << describe(want) << "fast packer:\n"
                         << describe(got);
  }
}

// A large image's shape at a size the plain packer still handles quickly:
// 1,500 sections over 16 regions and 40 segments, filled until some fit
// nowhere, code over-packed; deep trees and many changes of the counts.
void build_large_world(World &w, uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  std::vector<RegionPointer> data, code;
  for (uint32_t i = 0; i < 8; ++i)
    data.push_back(RegionPointer(
        new Region(numbered("D", i), i * 0x10000, i * 0x10000 + 2000 + pick(3000), DataRegion)));
  for (uint32_t i = 0; i < 5; ++i)
    code.push_back(RegionPointer(
        new Region(numbered("C", i), i * 0x10000, i * 0x10000 + 3000 + pick(3000), CodeRegion)));
  code.push_back(RegionPointer(code[0]->new_overlay("OV", 32).get()));
  data.push_back(RegionPointer(new SubRegion(data[0], "DS", 1000, 1999)));
  code.push_back(RegionPointer(new SubRegion(code[1], "CS", 0x10000, 0x10000 + 999)));
  w.regions = data;
  w.regions.insert(w.regions.end(), code.begin(), code.end());
  const std::vector<SegmentPointer> segments = packing_world::random_segments(rng, data, code);
  for (uint32_t i = 0; i < 1500; ++i) {
    const uint32_t seg = pick(40);
    InputSectionPointer s = make_section(numbered("s", i), 1 + pick(64), pick(4),
                                         seg % 2 ? code_flags : data_flags);
    s->set_segment(segments[seg]);
    w.sections.push_back(s);
    w.list.push_back(s);
  }
}

TEST(PackingDifferential, LargeWorldsMatchThePlainPacker) {
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    Outcome outcomes[2];
    const Packer packers[2] = {pack_sections_reference, pack_sections};
    for (int k = 0; k < 2; ++k) {
      World w;
      build_large_world(w, seed);
      outcomes[k] = pack_world(w, packers[k]);
    }
    ASSERT_EQ(outcomes[1], outcomes[0]) << "seed " << seed;
    EXPECT_GT(outcomes[0].errors, 0) << "some sections should fit nowhere";
  }
}

// Hand-made worlds where the gap search's quirks decide the order; each is
// checked against the plain packer and against the placements it must give.
TEST(PackingDifferential, QuirksThatDecideTheOrder) {
  struct Expect {
    int region, section;
    uint32_t address;
  };
  struct Case {
    const char *what;
    std::function<void(World &)> build;
    std::vector<Expect> expect;
  };
  auto add = [](World &w, RegionPointer r) {
    w.regions.push_back(r);
    return r;
  };
  auto section = [](World &w, uint32_t size, uint32_t alignment, const SegmentPointer &seg) {
    InputSectionPointer s = in_segment(make_section("s", size, alignment), seg);
    w.sections.push_back(s);
    w.list.push_back(s);
    return s;
  };
  const Case cases[] = {
      {"equal sections go in list order",
       [&](World &w) {
         RegionPointer r = add(w, RegionPointer(new Region("R", 0, 99, DataRegion)));
         SegmentPointer seg = make_segment("d", 1, {r});
         for (int i = 0; i < 4; ++i)
           section(w, 3, 1, seg);
       },
       {{0, 0, 0}, {0, 1, 4}, {0, 2, 8}, {0, 3, 12}}},
      {"a hole left by an earlier placement is filled first",
       [&](World &w) {
         RegionPointer r = add(w, RegionPointer(new Region("R", 0, 99, DataRegion)));
         InputSectionPointer early = make_section("early", 10);
         w.sections.push_back(early);
         uint32_t address;
         ASSERT_TRUE(r->pack_in(early, 20, 99, address));
         SegmentPointer seg = make_segment("d", 1, {r});
         section(w, 30, 0, seg); // too big for the hole: after the early one
         section(w, 20, 0, seg); // exactly fills the hole [0, 20)
       },
       {{0, 0, 20}, {0, 1, 30}, {0, 2, 0}}},
      // R's tail gap is one short: a 16-unit section counts R as no fit, so
      // with one other candidate it is the more constrained and goes first,
      // and still lands in R, which first fit fills exactly.
      {"an exact fill of the tail does not count as fitting",
       [&](World &w) {
         RegionPointer r = add(w, RegionPointer(new Region("R", 0, 15, DataRegion)));
         RegionPointer big = add(w, RegionPointer(new Region("B", 0x100, 0x1FF, DataRegion)));
         SegmentPointer both = make_segment("d", 1, {r, big});
         section(w, 15, 0, both); // fits both: 2 regions
         section(w, 16, 0, both); // R refuses: 1 region, goes first
       },
       {{0, 1, 0}, {1, 0, 0x100}}},
      // M's first placement lies below subregion S and restarts S's walk
      // there, so S's biggest gap grows from 39 to 89: b gains a region, and
      // the bigger c (also two regions) goes before it.
      {"a placement below a subregion widens its gap",
       [&](World &w) {
         RegionPointer m = add(w, RegionPointer(new Region("M", 0, 99, DataRegion)));
         RegionPointer s = add(w, RegionPointer(new SubRegion(m, "S", 60, 99)));
         RegionPointer t = add(w, RegionPointer(new Region("T", 200, 299, DataRegion)));
         RegionPointer u = add(w, RegionPointer(new Region("U", 400, 499, DataRegion)));
         section(w, 10, 0, make_segment("a", 0, {m}));
         section(w, 45, 0, make_segment("b", 1, {s, t}));
         section(w, 50, 0, make_segment("c", 1, {t, u}));
       },
       {{0, 0, 0}, {2, 2, 200}, {2, 1, 250}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcomes[2];
    const Packer packers[2] = {pack_sections_reference, pack_sections};
    for (int k = 0; k < 2; ++k) {
      World w;
      c.build(w);
      outcomes[k] = pack_world(w, packers[k]);
      for (const Expect &e : c.expect)
        EXPECT_EQ(address_in(w.regions[e.region], w.sections[e.section].get()),
                  std::optional<uint32_t>(e.address))
            << (k ? "fast" : "plain") << " packer, section " << e.section;
    }
    EXPECT_EQ(outcomes[1], outcomes[0]) << describe(outcomes[0]) << describe(outcomes[1]);
  }
}

// A cache that no longer matches the placements (a placed section changed
// size behind it) gives answers only the plain packer reproduces; the fast
// one must still give the same result.
TEST(PackingDifferential, StaleCacheGivesThePlainPackersAnswers) {
  Outcome outcomes[2];
  const Packer packers[2] = {pack_sections_reference, pack_sections};
  for (int k = 0; k < 2; ++k) {
    World w;
    RegionPointer r = RegionPointer(new Region("R", 0, 99, DataRegion));
    RegionPointer other = RegionPointer(new Region("O", 200, 299, DataRegion));
    w.regions = {r, other};
    InputSectionPointer early = make_section("early", 10);
    w.sections.push_back(early);
    ASSERT_TRUE(r->pack(early));
    EXPECT_TRUE(r->could_pack(*make_section("probe", 80))); // cached: gap 89
    early->set_size(60); // now the gap is 39, but the cache says 89
    SegmentPointer seg = make_segment("d", 1, {r, other});
    SegmentPointer seg2 = make_segment("e", 1, {other});
    // Believing the cache, the 50 has two regions and the 40 goes first;
    // a fresh search gives the 50 one region, and it goes first.
    for (uint32_t size : {50u, 40u}) {
      InputSectionPointer s = in_segment(make_section("s", size), size == 50 ? seg : seg2);
      w.sections.push_back(s);
      w.list.push_back(s);
    }
    outcomes[k] = pack_world(w, packers[k]);
  }
  EXPECT_EQ(outcomes[1], outcomes[0]) << describe(outcomes[0]) << describe(outcomes[1]);
  ASSERT_EQ(outcomes[0].placed[1].size(), 2u);
  EXPECT_EQ(outcomes[0].placed[1][0], std::make_tuple(2, 200u, 200u)); // the 40 first
}

} // namespace
