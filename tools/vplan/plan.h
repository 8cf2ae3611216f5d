#ifndef VLINK_TOOLS_VPLAN_PLAN_H
#define VLINK_TOOLS_VPLAN_PLAN_H

// What vplan reports about one link, as plain data: computed once from
// the model vlink's own packing left behind (describe_plan, plan_report.h)
// and from the trial runs of the change search (change_search.h), then
// printed as text or JSON, which compute nothing of their own.
//
// Addresses are the link script's own: the code bit (bit 31) and an
// overlay's number (bits 24 to 30) taken out, so an overlay's addresses lie
// inside its window. Sizes are in the chip's addressable units. Every
// figure is 64 bits wide, so a region covering the whole address space has
// its true size.

#include <cstdint>
#include <string>
#include <vector>

namespace vplan {

// A placed section as the report names it.
struct SectionRef {
  std::string name;
  std::string file;    // display name: "lib.a(m.o)" for an archive member; "" for none
  std::string segment; // "" when it has none
  uint64_t start = 0;  // script address
  uint64_t size = 0;
  uint32_t alignment = 0; // power of two
  bool code = false;
};

// The largest run of free units in which a section of 2**alignment could
// start, with what lies on either side (none at a region's ends).
struct Hole {
  uint32_t alignment = 0;
  bool exists = false; // false: no such run at all
  uint64_t start = 0;  // script address, already aligned
  uint64_t size = 0;   // units from start to the next placement or the region's end
  bool has_before = false;
  SectionRef before;
  bool has_after = false;
  SectionRef after;
};

struct SegmentUse {
  std::string name;
  uint64_t units = 0;
};

struct RegionPlan {
  std::string name;
  std::string kind;   // "region", "subregion" or "overlay"
  std::string type;   // "code", "data" or "noload"
  std::string parent; // a subregion's parent, an overlay's window; "" for a region
  bool window = false; // overlays were made from it: its addresses are theirs
  uint64_t start = 0; // script addresses
  uint64_t end = 0;
  uint64_t size = 0;
  uint64_t used = 0;    // units of placed sections within [start, end]
  uint64_t free = 0;    // size - used
  uint64_t overrun = 0; // units over-packed code runs past end
  std::vector<Hole> holes;          // one per alignment in use, ascending
  std::vector<SegmentUse> segments; // what fills it, most units first
  std::vector<SectionRef> sections; // within or from it, by address
};

// One change to the link script, tried on the same packer.
struct Change {
  enum Kind { Grow, AddRegion, Priority };
  Kind kind = Grow;
  std::string region;  // Grow: the region grown; AddRegion: the region added
  std::string segment; // AddRegion, Priority
  uint64_t units = 0;  // Grow: by how many units
  uint32_t priority = 0; // Priority: the new priority
  // The directives to write, each in place of the one of the same kind and
  // name ("REGION PM ...;" replaces the REGION PM directive).
  std::vector<std::string> directives;
  std::vector<SectionRef> blockers; // Priority: the sections it then goes before
  std::vector<std::string> overlaps; // Grow: regions the grown one then lies over
  bool link_fits = false; // with this change alone every section fits
};

// One candidate region of a section that does not fit.
struct Candidate {
  std::string region;
  uint64_t free = 0; // free units, the unfitting sections left out
  Hole hole;         // the largest hole at the section's alignment
};

struct Unfit {
  enum Status { Unplaced, OverPacked, Overflow };
  Status status = Unplaced;
  SectionRef section;
  std::string region; // OverPacked: where it runs past the end
  std::vector<Candidate> candidates;
  std::vector<Change> changes;
};

// With --relax: what relaxation must save in one code region for the
// over-packed code to end inside it.
struct RelaxSaving {
  std::string region;
  uint64_t units = 0;
};

struct Plan {
  bool relax = false;
  std::vector<RegionPlan> regions; // by parent, each followed by its subregions and overlays
  std::vector<Unfit> unfit;
  std::vector<RelaxSaving> relax_savings;
  // When no single change makes every section fit: growths that together
  // do (empty when a single change does, or none was found).
  std::vector<Change> together;
  // The change search: trial packings made, and whether it stopped for
  // want of trials before trying every change.
  int trials = 0;
  bool search_stopped = false;
  bool fits() const { return unfit.empty(); }
};

const char *status_name(Unfit::Status status);
const char *kind_name(Change::Kind kind);

} // namespace vplan

#endif
