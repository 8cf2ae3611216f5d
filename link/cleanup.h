#ifndef VLINK_LINK_CLEANUP_H
#define VLINK_LINK_CLEANUP_H

#include <csignal>

// The registry of temporary files that must not outlive the process.
//
// Every temporary file the driver creates and does not mean to keep is
// registered here while it exists. Its owner removes it when done, also
// when a fatal error unwinds the run (fatal.h); the registered files are
// removed on every way the process can end without that: exit() through an
// atexit handler; SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE and SIGABRT (a failed internal check) through a signal handler
// that only unlinks the prepared names, forwards the signal to the running
// vld, restores the default action and raises the signal again, so the
// parent sees the driver end by that signal. A signal that was ignored
// when the process started stays ignored.

// Installs the atexit and signal handlers; later calls do nothing.
void install_cleanup_handlers();

// Adds `path` to the files removed when the process ends early.
void register_temporary(const char *path);
// Takes `path` off the list (its owner removed it or keeps it).
void unregister_temporary(const char *path);
// Removes the file `path` and takes it off the list.
void remove_temporary(const char *path);

// Removes every registered file now and empties the list (what the atexit
// handler does).
void remove_registered_temporaries();

// Number of files currently registered.
int registered_temporary_count();

// While one of these lives, the signals the handler serves are held back,
// so a file created in that time is registered before a signal can end
// the process. Held signals arrive when it goes.
class CleanupSignalsHeld {
public:
  CleanupSignalsHeld();
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld &) = delete;
  CleanupSignalsHeld &operator=(const CleanupSignalsHeld &) = delete;

private:
  sigset_t saved;
};

#endif
