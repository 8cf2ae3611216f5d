// Objects built for another core generation than the chip's, or in another
// byte order, and compact (tersa) code for a chip without the compact
// instruction set.
//
// vlink takes the chip's architecture from the link script and the units
// of each section from its own object, and never compares the two: objects
// of generation 4 link for a generation-3 chip with status 0 (vld compares
// objects only with one another). The check reads the generation of every
// object that has sections in the plan and compares it with the chip
// table's row for the chip named in CHIP (vlink's object reader keeps
// each object's ELF header beside its names); an object of no stated
// generation (0) is not compared. The chip's architecture also gives the
// byte order of its words: an object of the other order links as silently
// (vlink takes the order of the first object for the image), so objects
// are compared with it too, on the chips whose program and data words
// share one order. And the chip table says which chips have the compact
// instruction set, so compact code sections (the tersa section bits) for
// any other chip are reported. Findings go at the CHIP directive: that,
// or the objects, is what to change.
#include "check_input.h"
#include "check_support.h"

#include "dspinfo.h"
#include "inputsection.h"

#include <map>
#include <set>
#include <vector>

namespace vplan {

namespace {

// The objects behind the sections, as vlink displays them, with their
// headers, each once; sections merged from different files ("?") and
// objects whose header could not be read are left out.
struct ObjectSeen {
  std::string display;
  ObjectHeader header;
};

std::vector<ObjectSeen> objects_of(const SectionList &sections) {
  std::set<std::string> shown;
  std::vector<ObjectSeen> objects;
  for (const SectionPointer &s : sections) {
    const auto *input = dynamic_cast<const InputSection *>(s.get());
    if (!input || input->get_real_filename() == "?" || !input->get_object_header().read)
      continue;
    std::string display = input->get_filename_for_display();
    if (shown.insert(display).second)
      objects.push_back({std::move(display), input->get_object_header()});
  }
  return objects;
}

std::string some_of(const std::vector<std::string> &names) {
  std::string text = "'" + names.front() + "'";
  if (names.size() > 1)
    text += " and " + std::to_string(names.size() - 1) + " more";
  return text;
}

void check_object_generations(const std::vector<ObjectSeen> &objects, const CheckInput &input,
                              const dspinfo &chip, Findings &out) {
  std::map<uint32_t, std::vector<std::string>> by_generation;
  for (const ObjectSeen &object : objects)
    if (object.header.generation != 0 &&
        static_cast<int>(object.header.generation) != chip.vel_arch)
      by_generation[object.header.generation].push_back(object.display);
  const std::string chip_name = input.linkscript.chip_name;
  const std::string chip_generation = std::to_string(chip.vel_arch);
  for (const auto &[generation, names] : by_generation) {
    Finding f;
    f.kind = "generation-mismatch";
    f.where = position_of(input.linkscript.chip_at);
    f.message = std::string(names.size() > 1 ? "objects " : "object ") + some_of(names) +
                (names.size() > 1 ? " are" : " is") + " built for core generation " +
                std::to_string(generation) + ", but chip '" + chip_name +
                "' has core generation " + chip_generation;
    f.advice = "Build the objects for generation " + chip_generation +
               ", or name a chip of generation " + std::to_string(generation) +
               " in CHIP (vplan --chips lists them).";
    out.push_back(f);
  }
}

void check_byte_order(const std::vector<ObjectSeen> &objects, const CheckInput &input,
                      const velarchinfo &arch, Findings &out) {
  if (arch.dm_big_endian != arch.pm_big_endian)
    return;
  std::vector<std::string> names;
  for (const ObjectSeen &object : objects)
    if (object.header.big_endian != arch.dm_big_endian)
      names.push_back(object.display);
  if (names.empty())
    return;
  const char *object_order = arch.dm_big_endian ? "little-endian" : "big-endian";
  const char *chip_order = arch.dm_big_endian ? "big-endian" : "little-endian";
  Finding f;
  f.kind = "byte-order-mismatch";
  f.where = position_of(input.linkscript.chip_at);
  f.message = std::string(names.size() > 1 ? "objects " : "object ") + some_of(names) +
              (names.size() > 1 ? " are " : " is ") + object_order + ", but chip '" +
              input.linkscript.chip_name + "' stores its words " + chip_order;
  f.advice = std::string("Build the objects ") + chip_order +
             ", or check that CHIP names the chip they were built for.";
  out.push_back(f);
}

void check_compact_code(const CheckInput &input, const dspinfo &chip, Findings &out) {
  if (chip.tersa)
    return;
  const Section *first = nullptr;
  size_t count = 0;
  for (const SectionPointer &s : input.sections)
    if (s->is_tersa()) {
      if (!first)
        first = s.get();
      ++count;
    }
  if (!first)
    return;
  Finding f;
  f.kind = "compact-code-mismatch";
  f.where = position_of(input.linkscript.chip_at);
  f.message = "section " + describe_section(*first) +
              (count > 1 ? " and " + std::to_string(count - 1) + " more are" : std::string(" is")) +
              " compact (tersa) code, but chip '" + input.linkscript.chip_name +
              "' has no compact instruction set";
  f.advice = "Build the code without the compact instruction set, or name a chip that has it "
             "in CHIP (vplan --chips lists them).";
  out.push_back(f);
}

} // namespace

void check_generations(const CheckInput &input, Findings &out) {
  if (input.linkscript.chip_name.empty())
    return;
  // An unknown chip is vlink's own error.
  const dspinfo *chip = dspinfo_from_name(input.linkscript.chip_name.c_str());
  if (!chip)
    return;
  const std::vector<ObjectSeen> objects = objects_of(input.sections);
  check_object_generations(objects, input, *chip, out);
  if (const velarchinfo *arch = velarchinfo_from_arch(chip->vel_arch))
    check_byte_order(objects, input, *arch, out);
  check_compact_code(input, *chip, out);
}

} // namespace vplan
