// The link-script preprocessor front end: the options record, the
// process-wide command-line lists, and the entry points that run the engine
// over each input file into one output, with an optional dependency file.

#include "libvpp.h"

#include "check.h"
#include "checked_write.h"
#include "engine.h"
#include "make_rule.h"
#include "printable_name.h"
#include "same_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// After the C library headers: it declares some of their functions again.
#define HAVE_DECL_BASENAME 1
#include <libiberty.h>

const char *const err_msg[MAX_ERRS] = {
    "",
    "%s: error preprocessing main file '%s'\n",
    "%s: error opening dependencies file '%s' for writing.\n",
    "%s: error opening output file '%s' for writing.\n",
    "%s: error opening main file '%s' for reading. Make sure the file exists.\n",
    "",
};

cmd_line_macro *cmd_line_macros = nullptr;
cmd_line_dir *cmd_line_searchpath = nullptr;

static vpp_temp_file_hook temp_created_hook = nullptr;
static vpp_temp_file_hook temp_removed_hook = nullptr;

static vpp::Limits engine_limits;

static char *copy_or_null(const char *s) { return s ? xstrdup(s) : nullptr; }

static void replace_text(char *&field, const char *value) {
  free(field);
  field = copy_or_null(value);
}

static const char *progname_of(const vpp_options *opts) {
  return opts->progname ? opts->progname : "vpp";
}

vpp_options *vpp_options_new() {
  auto *opts = static_cast<vpp_options *>(xmalloc(sizeof(vpp_options)));
  memset(opts, 0, sizeof *opts);
  opts->flag_line_commands = 1;
  opts->line_directive = xstrdup("#");
  return opts;
}

void vpp_options_set_progname(vpp_options *opts, const char *name) {
  replace_text(opts->progname, name);
}

static void free_in_files(vpp_options *opts) {
  for (int i = 0; i < opts->n_files; ++i)
    free(opts->in_files[i]);
  free(opts->in_files);
  opts->in_files = nullptr;
  opts->n_files = 0;
}

void vpp_options_set_in_files(vpp_options *opts, int n, const char *const *files) {
  free_in_files(opts);
  if (n <= 0)
    return;
  opts->in_files = static_cast<char **>(xmalloc(sizeof(char *) * static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i)
    opts->in_files[i] = copy_or_null(files[i]);
  opts->n_files = n;
}

void vpp_options_set_out_file(vpp_options *opts, const char *name) {
  replace_text(opts->out_file, name);
}

void vpp_options_set_line_commands(vpp_options *opts, int flag) { opts->flag_line_commands = flag; }

void vpp_options_set_depends_info(vpp_options *opts, int flag, const char *dep_file,
                                  const char *const *dep_targets, int num_targets) {
  PP_CHECK(!flag || num_targets > 0);
  opts->flag_depends = flag;
  replace_text(opts->depends_file, dep_file);
  for (int i = 0; i < VPP_MAX_TARGETS; ++i) {
    free(opts->depends_targets[i]);
    opts->depends_targets[i] = nullptr;
  }
  int n = num_targets < VPP_MAX_TARGETS ? num_targets : VPP_MAX_TARGETS;
  for (int i = 0; i < n; ++i) {
    PP_CHECK(dep_targets[i] != NULL);
    opts->depends_targets[i] = xstrdup(dep_targets[i]);
  }
  opts->num_targets = n > 0 ? n : num_targets;
}

void vpp_options_set_line_directive(vpp_options *opts, const char *text) {
  replace_text(opts->line_directive, text);
}

void vpp_options_set_cmi(vpp_options *opts, cm_includes *list) {
  if (opts->cmi != list)
    vpp_cmi_free(opts->cmi);
  opts->cmi = list;
}

void vpp_options_set_unportable_paths(vpp_options *opts, int flag) {
  opts->flag_unportable_paths = flag;
}

static void free_names(char **&names, int &n) {
  for (int i = 0; i < n; ++i)
    free(names[i]);
  free(names);
  names = nullptr;
  n = 0;
}

static void copy_names(char **&names, int &n, int count, const char *const *from) {
  free_names(names, n);
  if (count <= 0)
    return;
  names = static_cast<char **>(xmalloc(sizeof(char *) * static_cast<size_t>(count)));
  for (int i = 0; i < count; ++i)
    names[i] = copy_or_null(from[i]);
  n = count;
}

void vpp_options_set_other_outputs(vpp_options *opts, int n, const char *const *files) {
  copy_names(opts->other_outputs, opts->n_other_outputs, n, files);
}

vpp_options *vpp_options_clone(const vpp_options *opts) {
  vpp_options *c = vpp_options_new();
  free(c->line_directive);
  c->progname = copy_or_null(opts->progname);
  c->n_files = 0;
  if (opts->n_files > 0) {
    c->in_files = static_cast<char **>(xmalloc(sizeof(char *) * static_cast<size_t>(opts->n_files)));
    for (int i = 0; i < opts->n_files; ++i)
      c->in_files[i] = copy_or_null(opts->in_files[i]);
    c->n_files = opts->n_files;
  }
  c->out_file = copy_or_null(opts->out_file);
  c->flag_line_commands = opts->flag_line_commands;
  c->flag_depends = opts->flag_depends;
  c->flag_unportable_paths = opts->flag_unportable_paths;
  c->depends_file = copy_or_null(opts->depends_file);
  for (int i = 0; i < VPP_MAX_TARGETS; ++i)
    c->depends_targets[i] = copy_or_null(opts->depends_targets[i]);
  c->num_targets = opts->num_targets;
  c->line_directive = copy_or_null(opts->line_directive);
  c->cmi = vpp_cmi_clone(opts->cmi);
  copy_names(c->other_outputs, c->n_other_outputs, opts->n_other_outputs, opts->other_outputs);
  return c;
}

void vpp_options_destroy(vpp_options *opts) {
  if (!opts)
    return;
  free(opts->progname);
  free_in_files(opts);
  free(opts->out_file);
  free(opts->depends_file);
  for (int i = 0; i < VPP_MAX_TARGETS; ++i)
    free(opts->depends_targets[i]);
  free(opts->line_directive);
  vpp_cmi_free(opts->cmi);
  free_names(opts->other_outputs, opts->n_other_outputs);
  free(opts);
}

cm_includes *vpp_cmi_new() { return nullptr; }

cm_includes *vpp_cmi_append(cm_includes *list, const char *name) {
  auto *item = static_cast<cm_includes *>(xmalloc(sizeof(cm_includes)));
  item->next = nullptr;
  item->finclude = xstrdup(name);
  if (!list)
    return item;
  cm_includes *last = list;
  while (last->next)
    last = last->next;
  last->next = item;
  return list;
}

cm_includes *vpp_cmi_clone(const cm_includes *list) {
  cm_includes *copy = nullptr;
  for (const cm_includes *p = list; p; p = p->next)
    copy = vpp_cmi_append(copy, p->finclude);
  return copy;
}

void vpp_cmi_free(cm_includes *list) {
  while (list) {
    cm_includes *next = list->next;
    free(list->finclude);
    free(list);
    list = next;
  }
}

static void append_clm(const char *macro, int is_undef, int is_weak) {
  auto *m = static_cast<cmd_line_macro *>(xmalloc(sizeof(cmd_line_macro)));
  m->next = nullptr;
  m->is_undef = static_cast<unsigned char>(is_undef != 0);
  m->is_weak = static_cast<unsigned char>(is_weak != 0);
  m->macro = xstrdup(macro);
  cmd_line_macro **tail = &cmd_line_macros;
  while (*tail)
    tail = &(*tail)->next;
  *tail = m;
}

void add_clm(const char *macro, int is_undef) { append_clm(macro, is_undef, 0); }
void add_weak_clm(const char *macro, int is_undef) { append_clm(macro, is_undef, 1); }

void add_dir(char *name, int sysp) {
  auto *d = static_cast<cmd_line_dir *>(xmalloc(sizeof(cmd_line_dir)));
  d->name = name;
  d->user_supplied = 1;
  d->sysp = sysp;
  d->next = cmd_line_searchpath;
  cmd_line_searchpath = d;
}

static void free_cmd_line_macros() {
  while (cmd_line_macros) {
    cmd_line_macro *next = cmd_line_macros->next;
    free(cmd_line_macros->macro);
    free(cmd_line_macros);
    cmd_line_macros = next;
  }
}

void vpp_set_temp_file_hooks(vpp_temp_file_hook created, vpp_temp_file_hook removed) {
  temp_created_hook = created;
  temp_removed_hook = removed;
}

char *replace_ext(const char *filename, const char *extension) {
  PP_CHECK(filename != NULL);
  size_t len = strlen(filename);
  size_t keep = len;
  bool found = false;
  for (size_t i = len; i-- > 1;) {
    char c = filename[i];
    if (c == '/' || c == '\\')
      break;
    if (c == '.') {
      keep = i + 1;
      found = true;
      break;
    }
  }
  std::string out(filename, keep);
  if (!found)
    out += '.';
  out += extension ? extension : "";
  return xstrdup(out.c_str());
}

char *vpp_make_quote(const char *name) {
  return xstrdup(vpp::make_quote(name ? name : "", vpp::MakeWord::Prerequisite).c_str());
}

void vpp_set_limits(const vpp::Limits &limits) { engine_limits = limits; }

static vpp::EngineConfig engine_config(const vpp_options *opts) {
  vpp::EngineConfig config;
  for (const cmd_line_dir *d = cmd_line_searchpath; d; d = d->next) {
    // Kept as written: a file found there is named by the directory, a
    // "/" unless it already ends in one, and the name (so "inc//" gives
    // "inc//h.link", as the system's cpp writes it).
    config.search.push_back({d->name ? d->name : "", d->sysp != 0});
  }
  config.collect_deps = opts->flag_depends != 0;
  config.unportable_paths = opts->flag_unportable_paths != 0;
  config.limits = engine_limits;
  return config;
}

// The dependency file of one input: the one named, else the first target's
// or the input's name with the extension "d".
static std::string dependency_file_name(const vpp_options *opts, const char *input) {
  if (opts->depends_file)
    return opts->depends_file;
  char *derived = replace_ext(
      opts->num_targets > 0 && opts->depends_targets[0] ? opts->depends_targets[0] : input, "d");
  std::string name = derived;
  free(derived);
  return name;
}

namespace {

// The rule for one dependency file. Inputs whose rules go to the same file
// share one rule: the output depends on every input and on every header
// any of them read, each named once, in the order first read.
struct DependencyRule {
  std::string file;
  std::vector<std::string> targets;
  std::vector<std::string> deps;
  std::set<std::string> seen;
};

// The preprocessed text, held until every input has been read. A text of
// ordinary size stays in memory; past kHoldInMemory it moves to an unnamed
// temporary file, so that memory does not grow with the output.
struct TextSink {
  static constexpr size_t kHoldInMemory = size_t{16} << 20;
  std::string memory;
  FILE *spool = nullptr;
  int error = 0; // the first failed write, as the system's error number

  TextSink() = default;
  TextSink(const TextSink &) = delete;
  TextSink &operator=(const TextSink &) = delete;
  ~TextSink() {
    if (spool)
      fclose(spool);
  }

  bool append(const char *bytes, size_t n) {
    if (!spool && memory.size() + n > kHoldInMemory) {
      spool = fileio::open_spool();
      if (!spool || fwrite(memory.data(), 1, memory.size(), spool) != memory.size())
        return fail();
      std::string().swap(memory);
    }
    if (spool)
      return fwrite(bytes, 1, n, spool) == n || fail();
    memory.append(bytes, n);
    return true;
  }

  // Writes the whole text to `to`; 0 or the error number.
  int copy_to(FILE *to) const {
    if (error)
      return error;
    if (spool)
      return fileio::copy_stream(spool, to);
    if (!memory.empty() && fwrite(memory.data(), 1, memory.size(), to) != memory.size())
      return errno ? errno : EIO;
    return 0;
  }

  // A stream whose writes append to this text.
  FILE *open_stream() {
    cookie_io_functions_t io{};
    io.write = [](void *cookie, const char *bytes, size_t n) -> ssize_t {
      return static_cast<TextSink *>(cookie)->append(bytes, n) ? static_cast<ssize_t>(n) : -1;
    };
    return fopencookie(this, "w", io);
  }

private:
  bool fail() {
    if (!error)
      error = errno ? errno : EIO;
    return false;
  }
};

// What one call of preprocess_file has read and will write.
struct Run {
  vpp_options *opts;
  TextSink text;                    // the preprocessed text so far
  std::vector<std::string> read;    // every file read, in the order met
  std::set<std::string> read_seen;
  std::vector<DependencyRule> rules; // one per dependency file, in the order first written

};

// The file read that `output` names, or null.
const std::string *read_as(const Run &run, const std::string &output) {
  for (const std::string &input : run.read)
    if (fileio::same_file(output, input))
      return &input;
  return nullptr;
}

// No output may replace a file that was read: the output would destroy it
// before the next build reads it again.
bool outputs_are_not_inputs(const Run &run) {
  const vpp_options *opts = run.opts;
  std::vector<std::string> outputs;
  if (opts->out_file)
    outputs.emplace_back(opts->out_file);
  for (const DependencyRule &rule : run.rules)
    outputs.push_back(rule.file);
  for (int i = 0; i < opts->n_other_outputs; ++i)
    if (opts->other_outputs[i])
      outputs.emplace_back(opts->other_outputs[i]);
  for (const std::string &output : outputs)
    if (const std::string *input = read_as(run, output)) {
      fprintf(stderr, "%s: output file '%s' is the same file as the input file '%s'\n",
              progname_of(opts), fileio::printable_name(output).c_str(),
              fileio::printable_name(*input).c_str());
      return false;
    }
  return true;
}

// Every name of every rule can be read back by make.
bool rules_are_writable(const Run &run) {
  for (const DependencyRule &rule : run.rules) {
    for (vpp::MakeWord word : {vpp::MakeWord::Target, vpp::MakeWord::Prerequisite})
      for (const std::string &name : word == vpp::MakeWord::Target ? rule.targets : rule.deps) {
        std::string why = vpp::make_unwritable(name, word);
        if (!why.empty()) {
          fprintf(stderr, "%s: cannot write the name '%s' into the dependencies file '%s': %s\n",
                  progname_of(run.opts), fileio::printable_name(name).c_str(), rule.file.c_str(),
                  why.c_str());
          return false;
        }
      }
  }
  return true;
}

// Writes the text to the output file or standard output.
bool write_text(const Run &run) {
  const vpp_options *opts = run.opts;
  const char *name = opts->out_file ? opts->out_file : "<stdout>";
  bool opened = true;
  int error = 0;
  if (!opts->out_file) {
    error = run.text.copy_to(stdout);
    if (!error && fflush(stdout) != 0)
      error = errno ? errno : EIO;
  } else {
    error = run.text.error ? run.text.error
                           : fileio::write_file_with(opts->out_file, opened, [&](FILE *f) {
                               return run.text.copy_to(f);
                             });
  }
  if (!opened)
    fprintf(stderr, err_msg[ERR_OPEN_OUTFILE], progname_of(opts), opts->out_file);
  else if (error)
    fprintf(stderr, "%s: error writing output file '%s': %s\n", progname_of(opts), name,
            strerror(error));
  return error == 0;
}

bool write_rules(const Run &run) {
  for (const DependencyRule &rule : run.rules) {
    bool opened = false;
    int error = fileio::write_file(rule.file, vpp::make_rule(rule.targets, rule.deps), opened);
    if (!opened)
      fprintf(stderr, err_msg[ERR_OPEN_DEPFILE], progname_of(run.opts), rule.file.c_str());
    else if (error)
      fprintf(stderr, "%s: error writing dependencies file '%s': %s\n", progname_of(run.opts),
              rule.file.c_str(), strerror(error));
    if (error)
      return false;
  }
  return true;
}

// Preprocesses one input into run.text and its rule; false when the input
// cannot be read or the engine reported an error.
bool preprocess_one(Run &run, int index) {
  vpp_options *opts = run.opts;
  const char *input = opts->in_files[index] ? opts->in_files[index] : "";
  if (access(input, R_OK) != 0) {
    fprintf(stderr, err_msg[ERR_OPEN_MAIN], progname_of(opts), input);
    return false;
  }
  bool failed = false;
  std::vector<std::string> deps;
  {
    FILE *out = run.text.open_stream();
    if (!out)
      xmalloc_failed(1);
    {
      vpp::OutputWriter writer(out, opts->flag_line_commands != 0,
                               opts->line_directive ? opts->line_directive : "#");
      vpp::Diagnostics diags(stderr);
      vpp::Engine engine(engine_config(opts), &writer, diags);
      if (!engine.read_main_file(input)) {
        fprintf(stderr, err_msg[ERR_PROCESS_MAIN], progname_of(opts), input);
        failed = true;
      } else {
        if (index == 0)
          engine.enter_command_line();
        engine.define_builtins();
        for (const cmd_line_macro *m = cmd_line_macros; m; m = m->next) {
          if (m->is_undef)
            engine.undefine(m->macro);
          else if (m->is_weak)
            engine.weak_define(m->macro);
          else
            engine.define(m->macro);
        }
        if (opts->cmi) {
          for (const cm_includes *c = opts->cmi; c; c = c->next)
            engine.pre_include(c->finclude);
        } else if (index == 0) {
          engine.leave_command_line();
        }
        engine.run();
        failed = engine.error_count() != 0;
        deps = engine.dependencies();
      }
      for (const std::string &path : engine.files_read())
        if (run.read_seen.insert(path).second)
          run.read.push_back(path);
    }
    // The writer has flushed into the text; a failed spill into the
    // temporary file is kept in the text and reported with the output.
    fclose(out);
  }
  if (failed)
    return false;
  if (opts->flag_depends) {
    std::string name = dependency_file_name(opts, input);
    if (run.rules.empty() || run.rules.back().file != name) {
      // A new rule for a file written before replaces that file's rule.
      std::erase_if(run.rules, [&](const DependencyRule &r) { return r.file == name; });
      DependencyRule rule;
      rule.file = name;
      for (int t = 0; t < opts->num_targets && t < VPP_MAX_TARGETS; ++t)
        if (opts->depends_targets[t])
          rule.targets.emplace_back(opts->depends_targets[t]);
      run.rules.push_back(std::move(rule));
    }
    DependencyRule &rule = run.rules.back();
    for (const std::string &dep : deps)
      if (rule.seen.insert(dep).second)
        rule.deps.push_back(dep);
  }
  return true;
}

} // namespace

int preprocess_file(vpp_options *opts) {
  Run run;
  run.opts = opts;
  // Nothing is written before every input has been read: only then are
  // all the files known that no output may replace.
  for (int i = 0; i < opts->n_files; ++i) {
    if (!preprocess_one(run, i)) {
      // A failed run leaves no output file behind; the output is not
      // removed when it is one of the files read. Standard output gets
      // what was preprocessed, as from the system's cpp.
      if (!opts->out_file)
        write_text(run);
      else if (!read_as(run, opts->out_file))
        fileio::remove_failed_output(opts->out_file);
      return 1;
    }
  }
  if (!outputs_are_not_inputs(run) || !rules_are_writable(run))
    return 1;
  if (!write_text(run))
    return 1;
  if (!write_rules(run)) {
    if (opts->out_file)
      fileio::remove_failed_output(opts->out_file);
    return 1;
  }
  free_cmd_line_macros();
  return 0;
}

int preprocess_file_to_temp(vpp_options *opts, char **out_name) {
  vpp_options *clone = vpp_options_clone(opts);
  const char *dir = choose_tmpdir();
  std::string pattern = std::string(dir) + progname_of(opts) + ".XXXXXX." + "preproc";
  if (access(dir, R_OK | W_OK) != 0) {
    fputs("Couldn't find a suitable temporary directory.\n", stderr);
    vpp_options_destroy(clone);
    return VPP_NO_TEMP_FILE;
  }
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemps(name.data(), 8);
  if (fd < 0) {
    fprintf(stderr, "Failed to create temporary file : %s\nErr: %s\n", pattern.c_str(),
            strerror(errno));
    vpp_options_destroy(clone);
    return VPP_NO_TEMP_FILE;
  }
  close(fd);
  if (temp_created_hook)
    temp_created_hook(name.data());
  vpp_options_set_out_file(clone, name.data());
  int result = preprocess_file(clone);
  if (result != 0) {
    remove(name.data());
    if (temp_removed_hook)
      temp_removed_hook(name.data());
  } else if (out_name) {
    *out_name = xstrdup(name.data());
  }
  vpp_options_destroy(clone);
  return result;
}
