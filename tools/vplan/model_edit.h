#ifndef VLINK_TOOLS_VPLAN_MODEL_EDIT_H
#define VLINK_TOOLS_VPLAN_MODEL_EDIT_H

// The changes the change search tries, made on a freshly parsed model
// (before any section is given its segment), and the directives that make
// the same change in the user's link script.
//
// The model's objects are fixed once built (a region's bounds, a segment's
// priority and regions), so a change builds new ones and puts them in
// place of the old ones everywhere the model holds them: a grown region's
// subregions and overlays are rebuilt on the new region, and every segment
// that names a rebuilt region is rebuilt on the new list. This is exactly
// what parsing the changed directive gives.

#include "linkscript.h"
#include "plan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vplan {

// The region a growth of `name` really grows: an overlay's window (all of
// its overlays grow with it), else the region itself.
std::string growth_target(const LinkScript &linkscript, const std::string &name);

// The most units `name` (a growth target) may grow by: its end stays an
// address the chip's architecture can write, below the overlay numbers
// of a code region, and inside the 32-bit address space.
uint64_t max_growth(const LinkScript &linkscript, const std::string &name);

// The regions (outside its own family of parent and subregions) whose
// addresses region `name` would lie over once grown by `units`.
std::vector<std::string> regions_overlapped(const LinkScript &linkscript, const std::string &name,
                                            uint64_t units);

// Makes `change` in the model. False when it names what the model does not
// have (the model is then unchanged).
bool apply_change(LinkScript &linkscript, const Change &change);

// The directives that make `change` in the link script, from the model
// before it: one per directive to write in place of the old one.
std::vector<std::string> change_directives(const LinkScript &linkscript, const Change &change);

// The directives of changes made one after the other (as
// PlanOptions::after_parse makes them): each change's from the model the
// changes before it left, and a directive that a later change writes again
// left out of the earlier one. Fills every change's `directives`.
void set_directives_in_turn(const LinkScript &linkscript, std::vector<Change> &changes);

// The directive declaring a segment, as the language writes it.
std::string segment_directive(const Segment &segment, uint32_t priority,
                              const RegionList &regions);

} // namespace vplan

#endif
