#include "cleanup.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The names the signal handler may see. A slot holds a heap copy made when
// the file is registered; the handler only reads the pointers, so it never
// allocates. A name is published only once its copy is complete, and a
// slot is emptied before its copy is freed.
constexpr int slot_count = 64;
std::atomic<char *> slots[slot_count];

// Registrations beyond the slots: removed at exit only. A link never has
// more than a handful of temporary files at once.
std::vector<std::string> *overflow = nullptr;

// The process that installed the handlers. A child between fork and exec
// must not remove the parent's files.
pid_t owner_pid = 0;

// Requests to stop (SIGINT, SIGTERM, SIGHUP, SIGQUIT), a closed output
// pipe (SIGPIPE, e.g. the usage report piped into head) and a failed
// internal check (SIGABRT) all end the process with files on disk.
const int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT};

// Writes the decimal digits of `value` at `out`; returns the end.
char *put_decimal(char *out, long value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0)
    *out++ = digits[--n];
  return out;
}

// Passes `sig` on to the children of this process (the running vld), so a
// link interrupted through the driver alone does not leave vld writing
// files after they were removed. Uses the kernel's list of children where
// it has one; elsewhere the child goes on as with any other driver.
void forward_to_children(int sig) {
  char path[64] = "/proc/self/task/";
  char *end = put_decimal(path + strlen(path), static_cast<long>(getpid()));
  memcpy(end, "/children", sizeof "/children");
  int fd = open(path, O_RDONLY);
  if (fd < 0)
    return;
  char buffer[512];
  ssize_t length = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (length <= 0)
    return;
  long pid = 0;
  bool in_number = false;
  for (ssize_t i = 0; i <= length; ++i) {
    char c = i < length ? buffer[i] : ' ';
    if (c >= '0' && c <= '9') {
      pid = pid * 10 + (c - '0');
      in_number = true;
    } else if (in_number) {
      if (pid > 0)
        kill(static_cast<pid_t>(pid), sig);
      pid = 0;
      in_number = false;
    }
  }
}

void unlink_slots() {
  for (auto &slot : slots) {
    char *name = slot.load();
    if (name)
      unlink(name);
  }
}

extern "C" void on_fatal_signal(int sig) {
  if (getpid() == owner_pid) {
    forward_to_children(sig);
    unlink_slots();
  }
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

extern "C" void on_exit_cleanup() {
  if (getpid() == owner_pid)
    remove_registered_temporaries();
}

} // namespace

void install_cleanup_handlers() {
  if (owner_pid != 0)
    return;
  owner_pid = getpid();
  atexit(on_exit_cleanup);
  for (int sig : handled_signals) {
    struct sigaction old = {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
      continue;
    struct sigaction action = {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    // While one of them is being handled the others wait, so the list is
    // walked by one handler at a time.
    for (int other : handled_signals)
      sigaddset(&action.sa_mask, other);
    sigaction(sig, &action, nullptr);
  }
}

void register_temporary(const char *path) {
  if (!path || !*path)
    return;
  char *copy = strdup(path);
  if (copy) {
    for (auto &slot : slots) {
      char *expected = nullptr;
      if (slot.compare_exchange_strong(expected, copy))
        return;
    }
    free(copy);
  }
  if (!overflow)
    overflow = new std::vector<std::string>;
  overflow->emplace_back(path);
}

void unregister_temporary(const char *path) {
  if (!path)
    return;
  for (auto &slot : slots) {
    char *name = slot.load();
    if (name && strcmp(name, path) == 0) {
      slot.store(nullptr);
      free(name);
      return;
    }
  }
  if (overflow) {
    for (auto it = overflow->begin(); it != overflow->end(); ++it) {
      if (*it == path) {
        overflow->erase(it);
        return;
      }
    }
  }
}

void remove_temporary(const char *path) {
  if (!path || !*path)
    return;
  unlink(path);
  unregister_temporary(path);
}

void remove_registered_temporaries() {
  // Unlink before emptying the slot: a signal arriving in between finds
  // the name still listed.
  for (auto &slot : slots) {
    char *name = slot.load();
    if (name) {
      unlink(name);
      slot.store(nullptr);
      free(name);
    }
  }
  if (overflow) {
    for (const std::string &name : *overflow)
      unlink(name.c_str());
    delete overflow;
    overflow = nullptr;
  }
}

int registered_temporary_count() {
  int count = 0;
  for (auto &slot : slots)
    if (slot.load())
      ++count;
  if (overflow)
    count += static_cast<int>(overflow->size());
  return count;
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : handled_signals)
    if (sig != SIGABRT)
      sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &saved);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { sigprocmask(SIG_SETMASK, &saved, nullptr); }
