// Output files written safely: the data goes to a new temporary file in the
// target's folder, created exclusively under a unique name, and is renamed
// over the target only when complete. A failure, or an interrupt (SIGINT,
// SIGTERM) while it is written, removes the temporary file and leaves a file
// that stood at the target untouched.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class SafeOutput {
 public:
  // A temporary file beside `target`, with the mode of the file it will
  // replace (or the default mode for a new file); null when it cannot be made.
  static std::unique_ptr<SafeOutput> create(const std::string& target);
  ~SafeOutput();
  SafeOutput(const SafeOutput&) = delete;
  SafeOutput& operator=(const SafeOutput&) = delete;

  FILE* stream() const { return stream_; }
  // Flushes, syncs and closes the stream and renames the file over the target.
  // False when any of that fails; the temporary file is then removed.
  bool commit();
  // Closes the stream and removes the temporary file.
  void discard();

 private:
  SafeOutput(std::string target, std::string temporary, FILE* stream);
  std::string target_;
  std::string temporary_;
  FILE* stream_;
};
