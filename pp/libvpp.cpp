// Placeholder until the preprocessor lands: accepts the registrations and
// fails every preprocessing request.
#include "libvpp.h"

#include <cstdio>
#include <cstdlib>

const char *const err_msg[MAX_ERRS] = {"", "", "", "", "", ""};

vpp_options *vpp_options_new() { return static_cast<vpp_options *>(calloc(1, sizeof(vpp_options))); }
void vpp_options_set_progname(vpp_options *, const char *) {}
void vpp_options_set_in_files(vpp_options *, int, const char *const *) {}
void vpp_options_set_out_file(vpp_options *, const char *) {}
void vpp_options_set_line_commands(vpp_options *, int) {}
void vpp_options_set_depends_info(vpp_options *, int, const char *, const char *const *, int) {}
void vpp_options_set_line_directive(vpp_options *, const char *) {}
void vpp_options_set_cmi(vpp_options *, cm_includes *) {}
void vpp_options_set_unportable_paths(vpp_options *, int) {}
vpp_options *vpp_options_clone(const vpp_options *) { return vpp_options_new(); }
void vpp_options_destroy(vpp_options *opts) { free(opts); }
cm_includes *vpp_cmi_new() { return nullptr; }
cm_includes *vpp_cmi_append(cm_includes *list, const char *) { return list; }
cm_includes *vpp_cmi_clone(const cm_includes *) { return nullptr; }
void vpp_cmi_free(cm_includes *) {}
void add_clm(const char *, int) {}
void add_weak_clm(const char *, int) {}
void add_dir(char *name, int) { free(name); }
int preprocess_file(vpp_options *) {
  fputs("preprocessing is not built yet\n", stderr);
  return 1;
}
int preprocess_file_to_temp(vpp_options *opts, char **) { return preprocess_file(opts); }
static vpp_temp_file_hook temp_created = nullptr;
static vpp_temp_file_hook temp_removed = nullptr;
void vpp_set_temp_file_hooks(vpp_temp_file_hook created, vpp_temp_file_hook removed) {
  temp_created = created;
  temp_removed = removed;
}
char *replace_ext(const char *, const char *) { return nullptr; }
