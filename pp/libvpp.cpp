// The link-script preprocessor front end: the options record, the
// process-wide command-line lists, and the entry points that run the engine
// over each input file into one output, with an optional dependency file.

#include "libvpp.h"

#include "check.h"
#include "engine.h"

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

// The options of the run in progress, as the output callbacks see them.
static vpp_options *cmd_options = nullptr;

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
  return c;
}

void vpp_options_destroy(vpp_options *opts) {
  if (!opts)
    return;
  if (cmd_options == opts)
    cmd_options = nullptr;
  free(opts->progname);
  free_in_files(opts);
  free(opts->out_file);
  free(opts->depends_file);
  for (int i = 0; i < VPP_MAX_TARGETS; ++i)
    free(opts->depends_targets[i]);
  free(opts->line_directive);
  vpp_cmi_free(opts->cmi);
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

// Make's quoting of a file name: "$" doubled; blanks and "#" escaped with a
// backslash, backslashes before a blank doubled.
static std::string make_quote(const std::string &name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    switch (c) {
    case ' ':
    case '\t':
      for (size_t j = i; j > 0 && name[j - 1] == '\\'; --j)
        out += '\\';
      out += '\\';
      break;
    case '$': out += '$'; break;
    case '#': out += '\\'; break;
    default: break;
    }
    out += c;
  }
  return out;
}

void vpp_set_limits(const vpp::Limits &limits) { engine_limits = limits; }

char *vpp_make_quote(const char *name) { return xstrdup(make_quote(name ? name : "").c_str()); }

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

// Writes the one-line make rule; false when the file cannot be opened.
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

static bool write_dependencies(const vpp_options *opts, const std::string &name,
                               const std::vector<std::string> &targets,
                               const std::vector<std::string> &deps) {
  FILE *f = fopen(name.c_str(), "w");
  if (!f) {
    if (opts->depends_file)
      fprintf(stderr, err_msg[ERR_OPEN_DEPFILE], progname_of(opts), opts->depends_file);
    return false;
  }
  std::string line;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (i)
      line += ' ';
    line += targets[i];
  }
  line += ": ";
  for (size_t i = 0; i < deps.size(); ++i) {
    if (i)
      line += ' ';
    line += make_quote(deps[i]);
  }
  line += '\n';
  fputs(line.c_str(), f);
  fclose(f);
  return true;
}

int preprocess_file(vpp_options *opts) {
  cmd_options = opts;
  FILE *out = stdout;
  if (opts->out_file) {
    out = fopen(opts->out_file, "w");
    if (!out) {
      fprintf(stderr, err_msg[ERR_OPEN_OUTFILE], progname_of(opts), opts->out_file);
      return 1;
    }
  }
  // A failed run leaves no half-written output file behind. A device named
  // as the output (/dev/null) is only written to, never removed.
  auto fail = [&]() {
    fclose(out);
    struct stat st;
    if (opts->out_file && stat(opts->out_file, &st) == 0 && S_ISREG(st.st_mode))
      remove(opts->out_file);
    return 1;
  };
  // Inputs whose rules go to the same dependency file share one rule: the
  // output depends on every link script and on every header any of them
  // read, each named once, in the order first read.
  std::string rule_file;
  std::vector<std::string> rule_deps;
  std::set<std::string> rule_seen;
  for (int i = 0; i < opts->n_files; ++i) {
    const char *input = opts->in_files[i] ? opts->in_files[i] : "";
    if (access(input, R_OK) != 0) {
      fprintf(stderr, err_msg[ERR_OPEN_MAIN], progname_of(opts), input);
      return fail();
    }
    std::vector<std::string> targets;
    if (opts->num_targets > 0) {
      for (int t = 0; t < opts->num_targets && t < VPP_MAX_TARGETS; ++t)
        if (opts->depends_targets[t])
          targets.push_back(make_quote(opts->depends_targets[t]));
    }
    bool failed = false;
    std::vector<std::string> deps;
    {
      vpp::OutputWriter writer(out, opts->flag_line_commands != 0,
                               opts->line_directive ? opts->line_directive : "#");
      vpp::Diagnostics diags(stderr);
      vpp::Engine engine(engine_config(opts), &writer, diags);
      if (!engine.read_main_file(input)) {
        fprintf(stderr, err_msg[ERR_PROCESS_MAIN], progname_of(opts), input);
        return fail();
      }
      if (i == 0)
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
      } else if (i == 0) {
        engine.leave_command_line();
      }
      engine.run();
      if (writer.write_failed()) {
        fprintf(stderr, err_msg[ERR_OPEN_OUTFILE], progname_of(opts),
                opts->out_file ? opts->out_file : "<stdout>");
        failed = true;
      }
      failed = failed || engine.error_count() != 0;
      deps = engine.dependencies();
    }
    if (opts->flag_depends) {
      std::string name = dependency_file_name(opts, input);
      if (name != rule_file) {
        rule_file = name;
        rule_deps.clear();
        rule_seen.clear();
      }
      for (const std::string &dep : deps)
        if (rule_seen.insert(dep).second)
          rule_deps.push_back(dep);
      if (!write_dependencies(opts, rule_file, targets, rule_deps))
        return fail();
    }
    if (failed)
      return fail();
  }
  fclose(out);
  free_cmd_line_macros();
  return 0;
}

int preprocess_file_to_temp(vpp_options *opts, char **out_name) {
  vpp_options *clone = vpp_options_clone(opts);
  const char *dir = choose_tmpdir();
  std::string pattern = std::string(dir) + progname_of(opts) + ".XXXXXX." + "preproc";
  if (access(dir, R_OK | W_OK) != 0) {
    fputs("Couldn't find a suitable temporary directory.\n", stderr);
    exit(1);
  }
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemps(name.data(), 8);
  if (fd < 0) {
    fprintf(stderr, "Failed to create temporary file : %s\nErr: %s\n", pattern.c_str(),
            strerror(errno));
    exit(1);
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
