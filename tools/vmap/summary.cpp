#include "summary.h"

#include "address_encoding.h"

#include <algorithm>
#include <string_view>

// From the map's lines to each region's figures.
//
// A section belongs to the region whose range holds its address (the map
// does not name the region of an output section; GNU ld and vld put each
// output section inside its region). Sections the linker does not allocate
// are in no region, whatever their address: GNU ld gives them address 0,
// which a region may cover. They are known by their names (debugging and
// comment sections), and in a vlink map also the driver's own bookkeeping
// sections, which stand outside every region.
//
// A region's `used` units are those that sections, data statements and the
// linker's padding ("*fill*") cover; `padding` the part of them that only
// padding covers; `free` the rest, in runs between and after the covered
// ones ("holes").
//
// A vlink map is one whose script assigns `._application_signature`, which
// every script vlink writes for vld does. Its overlay information section
// is written as assignments that reserve one slot per overlay
// ("$NAME.address = .; . += N;"); those slots are counted as a section of
// its own, "(overlay info)", as vlink's usage report counts it.

namespace vmap {

namespace {

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool unallocated_name(std::string_view name) {
  static const std::string_view prefixes[] = {".debug", ".zdebug", ".comment", ".stab",
                                              ".gnu.attributes", ".note.GNU-stack",
                                              ".gnu_debuglink", ".symtab", ".strtab",
                                              ".shstrtab", ".line"};
  for (std::string_view p : prefixes)
    if (starts_with(name, p))
      return true;
  return false;
}

// vlink's own sections outside every region: the program-header lookup
// table and the signature note (both NOLOAD, after the last region).
bool vlink_bookkeeping(std::string_view name) {
  return name == ".phdr_lookup" || name == ".note.signature" || name == ".debug_comment";
}

bool is_vlink_map(const MapFile &map) {
  auto signs = [](const std::vector<MapItem> &items) {
    for (const MapItem &i : items)
      if (i.kind == MapItem::Assignment && starts_with(i.name, "._application_signature = "))
        return true;
    return false;
  };
  if (signs(map.assignments))
    return true;
  for (const MapOutputSection &os : map.outputs)
    if (signs(os.items))
      return true;
  return false;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Shown ranges of the regions: for a vlink map, overlays found by their
// number and a window region holding them.
void place_regions(const MapFile &map, bool vlink, std::vector<Region> &regions) {
  for (const MapRegion &m : map.regions) {
    Region r;
    r.name = m.name;
    r.attributes = m.attributes;
    r.origin = m.origin;
    r.size = m.length;
    r.start = vlink ? without_code_bit(m.origin) : m.origin;
    r.code = vlink && has_code_bit(m.origin);
    regions.push_back(std::move(r));
  }
  if (!vlink)
    return;
  for (size_t i = 0; i < regions.size(); ++i) {
    Region &r = regions[i];
    unsigned n = overlay_number(r.origin);
    if (n == 0)
      continue;
    uint64_t window = window_address(r.origin);
    for (size_t j = 0; j < regions.size(); ++j) {
      const Region &p = regions[j];
      if (j == i || p.code != r.code || overlay_number(p.origin) != 0)
        continue;
      if (p.start <= window && window + r.size <= p.start + p.size) {
        r.overlay = n;
        r.parent = int(j);
        r.start = window;
        break;
      }
    }
  }
}

// Each overlay right after its window (and after the overlays before it).
std::vector<Region> display_order(std::vector<Region> regions) {
  std::vector<size_t> order;
  for (size_t i = 0; i < regions.size(); ++i) {
    if (regions[i].parent >= 0)
      continue;
    order.push_back(i);
    for (size_t j = 0; j < regions.size(); ++j)
      if (regions[j].parent == int(i))
        order.push_back(j);
  }
  std::vector<int> new_index(regions.size());
  for (size_t k = 0; k < order.size(); ++k)
    new_index[order[k]] = int(k);
  std::vector<Region> out;
  for (size_t k : order) {
    out.push_back(std::move(regions[k]));
    if (out.back().parent >= 0)
      out.back().parent = new_index[size_t(out.back().parent)];
  }
  return out;
}

struct Interval {
  uint64_t begin, end; // raw, end exclusive
  bool content;
};

// Region lookup by raw address.
class RegionIndex {
public:
  explicit RegionIndex(const std::vector<Region> &regions) : regions_(regions) {
    for (size_t i = 0; i < regions.size(); ++i)
      by_origin_.push_back(i);
    std::stable_sort(by_origin_.begin(), by_origin_.end(),
                     [&](size_t a, size_t b) { return regions[a].origin < regions[b].origin; });
  }
  int find(uint64_t address) const {
    // The last region starting at or below the address, then, for
    // overlapping regions, the ones below it.
    auto it = std::upper_bound(by_origin_.begin(), by_origin_.end(), address,
                               [&](uint64_t a, size_t i) { return a < regions_[i].origin; });
    while (it != by_origin_.begin()) {
      --it;
      const Region &r = regions_[*it];
      if (address - r.origin < r.size)
        return int(*it);
    }
    return -1;
  }

private:
  const std::vector<Region> &regions_;
  std::vector<size_t> by_origin_;
};

void measure(Region &r, std::vector<Interval> &iv) {
  std::stable_sort(iv.begin(), iv.end(),
                   [](const Interval &a, const Interval &b) { return a.begin < b.begin; });
  uint64_t region_end = r.origin + r.size;
  uint64_t covered = 0, content = 0;
  uint64_t cursor = r.origin;         // end of everything covered so far
  uint64_t content_cursor = r.origin; // end of the content covered so far
  auto shown = [&](uint64_t raw) { return raw - r.origin + r.start; };
  auto add_free = [&](uint64_t from, uint64_t to) {
    if (to <= from)
      return;
    Span s{Span::Free, shown(from), to - from};
    if (!r.has_hole || s.size > r.largest_hole.size) {
      r.largest_hole = s;
      r.has_hole = true;
    }
    r.spans.push_back(s);
  };
  for (const Interval &i : iv) {
    uint64_t b = std::max(i.begin, r.origin), e = std::min(i.end, region_end);
    if (e <= b)
      continue;
    add_free(cursor, b);
    if (e > cursor) {
      covered += e - std::max(b, cursor);
      cursor = e;
    }
    if (i.content) {
      if (e > content_cursor) {
        content += e - std::max(b, content_cursor);
        content_cursor = e;
      }
    } else {
      r.spans.push_back(Span{Span::Padding, shown(b), e - b});
    }
  }
  add_free(cursor, region_end);
  std::stable_sort(r.spans.begin(), r.spans.end(),
                   [](const Span &a, const Span &b) { return a.start < b.start; });
  r.used = covered;
  r.padding = covered - std::min(covered, content);
  r.free = r.size - covered;
  r.percent = r.size ? 100.0 * double(covered) / double(r.size) : 0.0;
  r.end = r.size ? r.start + r.size - 1 : r.start;
}

} // namespace

std::string display_file(const std::string &file) { return file.empty() ? "<no-object>" : file; }

int find_region(const Summary &summary, const std::string &name) {
  for (size_t i = 0; i < summary.regions.size(); ++i)
    if (summary.regions[i].name == name)
      return int(i);
  return -1;
}

Summary summarise(const MapFile &map) {
  Summary sum;
  sum.path = map.path;
  sum.vlink = is_vlink_map(map);
  std::vector<Region> regions;
  place_regions(map, sum.vlink, regions);
  sum.regions = display_order(std::move(regions));
  RegionIndex index(sum.regions);
  std::vector<std::vector<Interval>> intervals(sum.regions.size());

  for (const MapOutputSection &os : map.outputs) {
    if (!os.placed)
      continue;
    bool outside = unallocated_name(os.name) || (sum.vlink && vlink_bookkeeping(os.name));
    for (size_t k = 0; k < os.items.size(); ++k) {
      const MapItem &item = os.items[k];
      if (item.kind != MapItem::Input && item.kind != MapItem::Fill &&
          item.kind != MapItem::Data)
        continue;
      int region = outside ? -1 : index.find(item.address);
      if (item.kind == MapItem::Data && region < 0)
        continue; // a table the script builds outside memory (vlink's lookup table)
      bool slot = false;
      if (item.kind == MapItem::Fill) {
        // vlink's overlay information: "$NAME.address = ." and ". += N"
        // before the padding that holds the slot.
        slot = sum.vlink && k >= 2 && os.items[k - 1].kind == MapItem::Assignment &&
               starts_with(os.items[k - 1].name, ". = (. + ") &&
               os.items[k - 2].kind == MapItem::Assignment &&
               ends_with(os.items[k - 2].name, ".address = .");
        if (!slot) {
          if (region >= 0)
            intervals[size_t(region)].push_back({item.address, item.address + item.size, false});
          continue;
        }
      }
      Section s;
      s.name = slot ? "(overlay info)" : item.name;
      s.file = item.kind == MapItem::Input ? item.file : "";
      s.output = os.name;
      s.address = item.address;
      s.size = item.size;
      s.size_before_relax = item.size_before_relax;
      s.region = region;
      if (region >= 0) {
        const Region &r = sum.regions[size_t(region)];
        s.start = item.address - r.origin + r.start;
        intervals[size_t(region)].push_back({item.address, item.address + item.size, true});
      } else {
        s.start = item.address;
      }
      sum.sections.push_back(std::move(s));
    }
  }
  std::stable_sort(sum.sections.begin(), sum.sections.end(),
                   [](const Section &a, const Section &b) { return a.address < b.address; });
  for (size_t i = 0; i < sum.sections.size(); ++i)
    if (sum.sections[i].region >= 0)
      sum.regions[size_t(sum.sections[i].region)].sections.push_back(i);
  for (size_t i = 0; i < sum.regions.size(); ++i)
    measure(sum.regions[i], intervals[i]);
  return sum;
}

} // namespace vmap
