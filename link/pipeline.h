#ifndef VLINK_LINK_PIPELINE_H
#define VLINK_LINK_PIPELINE_H

// One whole link, from the command line to the exit status: plan_link
// (link_plan.h), then the trial relaxation and the final link. Returns the
// status also of a fatal error, which unwinds to here (fatal.h).
int link_main(int argc, char **argv);

#endif
