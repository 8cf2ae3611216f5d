// One whole link, from the command line to the written image.

#include "link.h"

#include "gc.h"
#include "image_writer.h"
#include "input_files.h"
#include "layout.h"
#include "link_context.h"
#include "map_file.h"
#include "messages.h"
#include "options.h"
#include "output_file.h"
#include "relax.h"
#include "relocate.h"
#include "same_file.h"
#include "section_assignment.h"
#include "script_parser.h"
#include "symbols.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace vld {

namespace {

bool read_text(const std::string &path, std::string &text) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error("cannot read linker script `%s': Is a directory", path.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error("cannot open linker script `%s': %s", path.c_str(), std::strerror(errno));
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

void collect_names(const Expr &e, std::set<std::string> &names) {
  if (e.kind == Expr::Symbol)
    names.insert(e.name);
  if (e.kind == Expr::Call && (e.name == "ADDR" || e.name == "SIZEOF" || e.name == "LOADADDR" ||
                               e.name == "ALIGNOF" || e.name == "ORIGIN" || e.name == "LENGTH" ||
                               e.name == "DEFINED"))
    return;
  for (const auto &a : e.args)
    collect_names(*a, names);
}

// Names the script assigns, and names its expressions read.
void script_names(const Script &script, std::set<std::string> &assigned,
                  std::set<std::string> &used) {
  auto assignment = [&](const Assignment &a) {
    if (a.symbol != "." && !a.provide)
      assigned.insert(a.symbol);
    collect_names(*a.value, used);
  };
  for (const SectionsCommand &cmd : script.commands) {
    if (cmd.kind == SectionsCommand::Assign) {
      assignment(cmd.assign);
      continue;
    }
    const OutputSectionCommand &os = *cmd.output;
    if (os.address)
      collect_names(*os.address, used);
    for (const OutputStatement &st : os.statements) {
      if (st.kind == OutputStatement::Assign)
        assignment(st.assign);
      else if (st.kind == OutputStatement::Data)
        collect_names(*st.data.value, used);
    }
  }
}

// Output byte order and core generation, checked against every input.
void check_inputs(LinkContext &ctx) {
  const InputFile *arch_from = nullptr;
  for (const InputFile *f : ctx.files) {
    if (f->big_endian != ctx.big_endian)
      error("%s: %s-endian object, but the output is %s-endian%s", f->display.c_str(),
            f->big_endian ? "big" : "little", ctx.big_endian ? "big" : "little",
            ctx.big_endian ? " (use -EL)" : "");
    if (f->arch == 0)
      continue;
    if (!arch_from) {
      arch_from = f;
      ctx.arch = f->arch;
    } else if (f->arch != ctx.arch) {
      error("%s: core generation %u differs from generation %u of %s", f->display.c_str(),
            f->arch, ctx.arch, arch_from->display.c_str());
    }
  }
}

// No output (the image, the map) may replace a file the link reads,
// whatever name, symbolic or hard link the command line uses for it (as GNU
// ld refuses for its output).
bool output_is_no_input(const Options &options) {
  std::vector<std::string> inputs{options.script};
  for (const InputArg &input : options.inputs)
    inputs.push_back(input.path);
  inputs.insert(inputs.end(), options.just_symbols.begin(), options.just_symbols.end());
  std::vector<std::string> outputs{options.output};
  if (!options.map_file.empty())
    outputs.push_back(options.map_file);
  for (const std::string &output : outputs)
    for (const std::string &input : inputs)
      if (fileio::same_file(output, input)) {
        error("input file '%s' is the same as output file", input.c_str());
        return false;
      }
  return true;
}

} // namespace

int link(int argc, char **argv) {
  Options options;
  if (!parse_options(argc, argv, options) || !output_is_no_input(options))
    return 1;
  init_libelf();

  Script script;
  std::string text;
  if (!read_text(options.script, text) || !parse_script(options.script, text, script))
    return 1;

  SymbolTable symbols;
  LinkContext ctx(options, script, symbols);
  ctx.big_endian = !options.little_endian;

  std::set<std::string> assigned, used;
  script_names(script, assigned, used);
  for (const Defsym &d : options.defsyms) {
    ExprPtr e = parse_expression_text("--defsym " + d.symbol, d.expression);
    if (!e)
      continue;
    collect_names(*e, used);
    assigned.insert(d.symbol);
    used.insert(d.symbol);
    Assignment a;
    a.symbol = d.symbol;
    a.op = "=";
    a.value = std::move(e);
    ctx.defsyms.push_back(std::move(a));
  }

  ctx.script_used = used;

  std::vector<InputItem> items(options.inputs.size());
  for (size_t i = 0; i < options.inputs.size(); ++i)
    read_input(options.inputs[i], items[i]);
  ResolveInput resolve{options, assigned, script.entry, {}};
  for (const std::string &path : options.just_symbols)
    read_just_symbols(path, resolve.just_symbols);
  if (error_count())
    return 1;

  resolve_symbols(items, resolve, symbols, ctx.files);
  check_inputs(ctx);
  // Going on to the undefined symbols below even after an error, so one
  // run reports every problem of the inputs.

  if (!script.checksum_section.empty()) {
    ctx.synthetic_file = std::make_unique<InputFile>();
    InputFile &f = *ctx.synthetic_file;
    f.display = "(checksum)";
    f.big_endian = ctx.big_endian;
    f.arch = ctx.arch;
    auto sec = std::make_unique<InputSection>();
    sec->file = &f;
    sec->name = script.checksum_section;
    sec->type = 1;     // SHT_PROGBITS
    sec->flags = 0x2;  // SHF_ALLOC
    sec->synthetic = true;
    sec->opu = section_octets_per_unit(ctx.arch, sec->flags);
    sec->octets = 4;
    sec->contents.assign(4, 0);
    ctx.checksum = sec.get();
    f.sections.push_back(std::move(sec));
  }

  match_input_sections(ctx);
  if (options.gc_sections)
    collect_garbage(ctx, used);
  // After garbage collection: references from dropped code do not count.
  report_undefined(symbols, resolve, ctx.files);
  if (error_count())
    return 1;
  place_orphans(ctx);
  relax_sections(ctx);
  if (error_count())
    return 1;
  if (!assign_addresses(ctx))
    return 1;
  apply_relocations(ctx);
  if (error_count())
    return 1;

  std::vector<uint8_t> image;
  if (!build_image(ctx, image) || error_count())
    return 1;
  std::string map;
  if (!options.map_file.empty())
    map = format_map(ctx);
  if (!write_file_atomically(options.output, image, true))
    return 1;
  if (!options.map_file.empty() &&
      !write_file_atomically(options.map_file, std::vector<uint8_t>(map.begin(), map.end()),
                             false)) {
    // The image is written but the link failed: leave no output behind.
    if (is_regular_or_absent(options.output))
      std::remove(options.output.c_str());
    return 1;
  }
  return 0;
}

} // namespace vld
