#ifndef VLINK_LINK_LINKSCRIPT_PREPROCESSING_H
#define VLINK_LINK_LINKSCRIPT_PREPROCESSING_H

// The link scripts of the command line, preprocessed into one text with
// line markers, so that messages about the text name the user's files and
// lines.

#include "arguments.h"

#include <string>

// Returns the path of the text to parse: the --dump-pp file when one is
// asked for, else a new temporary file (registered for cleanup). Ends the
// run (fatal.h) with status 1 when preprocessing fails, and with status 0
// after --preprocess-only, whose text is in the output file.
std::string preprocess_scripts(const Arguments &args);

#endif
