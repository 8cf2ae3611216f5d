#ifndef VLINK_PP_LIBVPP_H
#define VLINK_PP_LIBVPP_H

// The link-script preprocessor front end: an options record with setters,
// the process-wide lists of command-line macros and include directories,
// and the two entry points that preprocess a list of files into one text
// with line markers.

#include "runaway_limits.h"

#define VPP_MAX_TARGETS 8

enum err_sym {
  ERR_NO = 0,
  ERR_PROCESS_MAIN = 1,
  ERR_OPEN_DEPFILE = 2,
  ERR_OPEN_OUTFILE = 3,
  ERR_OPEN_MAIN = 4,
  ERR_LIBCPP = 5,
  MAX_ERRS = 6
};

// Message table indexed by err_sym; the first %s is progname, the second
// the file.
extern const char *const err_msg[MAX_ERRS];

// Files to include before each main file.
struct cm_includes {
  cm_includes *next;
  char *finclude;
};

struct vpp_options {
  char *progname;
  char **in_files;
  int n_files;
  char *out_file; // none: standard output
  int flag_line_commands;
  int flag_depends;
  int flag_unportable_paths;
  char *depends_file; // none: derived from the first target
  char *depends_targets[VPP_MAX_TARGETS];
  int num_targets;
  char *line_directive;
  cm_includes *cmi;
  // Files the caller writes later in the same run (the linked image): as
  // the outputs above, none of them may be a file the preprocessing reads.
  char **other_outputs;
  int n_other_outputs;
};

vpp_options *vpp_options_new();
void vpp_options_set_progname(vpp_options *opts, const char *name);
void vpp_options_set_in_files(vpp_options *opts, int n, const char *const *files);
void vpp_options_set_out_file(vpp_options *opts, const char *name);
void vpp_options_set_line_commands(vpp_options *opts, int flag);
void vpp_options_set_depends_info(vpp_options *opts, int flag, const char *dep_file,
                                  const char *const *targets, int num_targets);
void vpp_options_set_line_directive(vpp_options *opts, const char *text);
void vpp_options_set_cmi(vpp_options *opts, cm_includes *list);
void vpp_options_set_unportable_paths(vpp_options *opts, int flag);
void vpp_options_set_other_outputs(vpp_options *opts, int n, const char *const *files);
vpp_options *vpp_options_clone(const vpp_options *opts);
void vpp_options_destroy(vpp_options *opts);

cm_includes *vpp_cmi_new();
cm_includes *vpp_cmi_append(cm_includes *list, const char *name);
cm_includes *vpp_cmi_clone(const cm_includes *list);
void vpp_cmi_free(cm_includes *list);

// The process-wide lists filled from the command line.
struct cmd_line_macro {
  cmd_line_macro *next;
  unsigned char is_undef;
  unsigned char is_weak;
  char *macro; // "NAME" or "NAME=VALUE"
};
struct cmd_line_dir {
  cmd_line_dir *next;
  char *name;
  int user_supplied;
  int sysp;
};
extern cmd_line_macro *cmd_line_macros;    // in the order added
extern cmd_line_dir *cmd_line_searchpath;  // the directory added last comes first

// Process-wide registrations, made while the command line is parsed.
void add_clm(const char *macro, int is_undef);
void add_weak_clm(const char *macro, int is_undef);
// Takes over `name` (a heap string); later directories are searched first.
void add_dir(char *name, int sysp);

// 0 on success, 1 on failure (a message has been printed). The text and
// the dependency file are written only once every input has been read,
// and only when neither they nor the other outputs are one of the files
// read; every write is checked, and a failed run leaves no output file.
int preprocess_file(vpp_options *opts);
// As preprocess_file, into a new temporary file whose name is stored in
// *out_name (a heap copy) on success when out_name is not null.
int preprocess_file_to_temp(vpp_options *opts, char **out_name);

// Tells the owner of the process's temporary files about the file that
// preprocess_file_to_temp makes: `created` as soon as it exists, `removed`
// when the preprocessor removes it itself (after a failed run). Either may
// be null.
typedef void (*vpp_temp_file_hook)(const char *path);
void vpp_set_temp_file_hooks(vpp_temp_file_hook created, vpp_temp_file_hook removed);

// The limits on runaway preprocessing for the runs that follow (see
// runaway_limits.h); the defaults serve every real script. A fuzz target sets
// tighter ones so that it spends its time on new inputs.
void vpp_set_limits(const vpp::Limits &limits);

// Quotes a file name for a make rule, as a prerequisite of the dependency
// file.
char *vpp_make_quote(const char *name);

// "out/prog.elf" with "d" gives "out/prog.d". The result is a heap string.
char *replace_ext(const char *filename, const char *extension);

#endif
