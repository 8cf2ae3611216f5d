#include "help.h"

#include "fatal.h"
#include "globals.h"
#include "options.h"


// The column where help texts begin.
constexpr int help_column = 30;

// Prints the option forms of one help line: the rows from `first` up to
// (not including) `end`, the first with a help text and the rest without.
static int write_forms(FILE *out, int first, int end) {
  int length = 2;
  fputs("  ", out);
  const char *separator = "";
  for (int i = first; i < end; ++i) {
    const link_option &row = link_options[i];
    if (!row.shortopt || row.control == NO_HELP)
      continue;
    length += fprintf(out, "%s-%c", separator, row.shortopt);
    if (row.arg) {
      if (row.opt.has_arg != optional_argument)
        length += fprintf(out, " ");
      length += fprintf(out, "%s", row.arg);
    }
    separator = ", ";
  }
  for (int i = first; i < end; ++i) {
    const link_option &row = link_options[i];
    if (!row.opt.name || row.control == NO_HELP)
      continue;
    length += fprintf(out, "%s-%s%s", separator, row.control == TWO_DASHES ? "-" : "",
                      row.opt.name);
    if (row.arg)
      length += fprintf(out, "%c%s", row.require_equals ? '=' : ' ', row.arg);
    separator = ", ";
  }
  return length;
}

void write_usage(FILE *out) {
  fprintf(out, "Usage: %s [options] file ...\n", program_name ? program_name : "vlink");
  fputs("Options:\n", out);
  for (int i = 0; i < link_option_count; ++i) {
    if (!link_options[i].doc)
      continue;
    int end = i + 1;
    while (end < link_option_count && !link_options[end].doc)
      ++end;
    int length = write_forms(out, i, end);
    if (length > help_column - 1) {
      fputc('\n', out);
      length = 0;
    }
    for (; length < help_column; ++length)
      fputc(' ', out);
    fprintf(out, "%s\n", link_options[i].doc);
  }
  fputs("\nRemaining input files will be read and will be added to the input files list\n"
        "if ending in .o or named a.out. If ending in .link will be added to link script\n"
        "list. Otherwise it is an error and program will abort.\n",
        out);
}

void show_usage() {
  write_usage(stdout);
  end_run(0);
}
