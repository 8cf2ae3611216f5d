#ifndef VLINK_LINK_LD_STAGE_H
#define VLINK_LINK_LD_STAGE_H

// One vld run of the link: the prelink, the trial relaxation and the final
// link each write a linker script into a temporary file named for the
// stage, have vld link it, and read what they need from the image. The
// files live as long as the stage's result, and go with it unless
// --debug-link keeps them.

#include "arguments.h"
#include "run_ld.h"
#include "temporaryfile.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What every vld run of a link is given.
struct LdInvocation {
  const std::string &argv0;
  const Arguments &args;
  const std::vector<std::string> &ld_args;
};

struct LdStage {
  const char *name;              // prefix of the stage's files: "prelink", "relax", "link"
  relaxation_mode relax;
  const std::string *output;     // the image; null for a temporary "NAME.XXXXXX.elf"
  // Asked once the script file exists and before it is written; false
  // ends the stage there. None: the stage goes on.
  std::function<bool()> ready = nullptr;
  // Asked once the script is written, just before vld runs; false ends
  // the stage there. None: vld runs.
  std::function<bool()> before_vld = nullptr;
};

struct LdStageResult {
  // Whether vld ran (when not, the reason is reported), and its wait
  // status then.
  bool ran = false;
  int status = 0;
  std::unique_ptr<TemporaryFile> script;
  // The temporary image, when the stage has one and vld ran.
  std::unique_ptr<TemporaryFile> image;
};

// Writes the stage's script through `write` and runs vld on it.
LdStageResult run_ld_stage(const LdStage &stage, const LdInvocation &ld,
                           const std::function<void(FILE *)> &write);

#endif
