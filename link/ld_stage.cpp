// The one way a link stage has vld link a script (ld_stage.h).
#include "ld_stage.h"

LdStageResult run_ld_stage(const LdStage &stage, const LdInvocation &ld,
                           const std::function<void(FILE *)> &write) {
  LdStageResult result;
  const bool keep = ld.args.debug_link_flag;
  result.script = std::make_unique<TemporaryFile>(stage.name, "ld", keep, nullptr);
  if (stage.ready ? !stage.ready() : !result.script->get_file())
    return result;
  write(result.script->get_file());
  if (!result.script->finish())
    return result;

  std::string output;
  if (stage.output) {
    output = *stage.output;
  } else {
    // Only the name is used: vld writes the image there.
    result.image = std::make_unique<TemporaryFile>(stage.name, "elf", keep, nullptr);
    if (!result.image->get_file() || !result.image->finish())
      return result;
    output = result.image->get_path();
  }
  if (stage.before_vld && !stage.before_vld())
    return result;
  result.ran = true;
  result.status = run_ld(ld.argv0, ld.args, result.script->get_path(), output, ld.ld_args,
                         stage.relax);
  return result;
}
