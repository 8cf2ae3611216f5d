#ifndef VLINK_LINK_PIPELINE_H
#define VLINK_LINK_PIPELINE_H

// One whole link, from the command line to the exit status: plan_link
// (link_plan.h), then the trial relaxation and the final link. Returns the
// status also of a fatal error, which unwinds to here (fatal.h).
//
// With `exit_at_end`, which the vlink program alone passes, a link that
// reaches its end ends the process there with that status (through exit,
// so the temporary files still go) instead of returning: the model is then
// not freed object by object, which costs a few percent of a large link's
// time, since the system takes the memory back whole. A build with
// AddressSanitizer always returns, so that its leak check sees a freed
// model.
int link_main(int argc, char **argv, bool exit_at_end = false);

#endif
