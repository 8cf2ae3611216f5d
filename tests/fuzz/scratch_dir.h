#ifndef VLINK_TESTS_FUZZ_SCRATCH_DIR_H
#define VLINK_TESTS_FUZZ_SCRATCH_DIR_H

// A private directory for the files a fuzz target writes from its input.
// Each fuzzing process gets its own (parallel jobs never share files), and
// it is removed with everything in it when the process ends normally.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The directory's path, created on first use; ends the process with a
// message when no directory can be made.
const std::string &scratch_dir();

// Writes `size` bytes to `path`, replacing its contents; ends the process
// with a message when that fails (the harness cannot go on without it).
void write_bytes(const std::string &path, const uint8_t *data, size_t size);

} // namespace fuzz

#endif
