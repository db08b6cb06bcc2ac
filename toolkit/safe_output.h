// Output files written safely: the data goes to a new file in the target's
// folder that has no name while it is written (O_TMPFILE), and the file gets
// the target's name only when complete, so that nothing is left behind when
// the program dies meanwhile, even by SIGKILL or a power loss. A file that
// stood at the target is replaced atomically: the new file is linked under a
// temporary name and renamed over it. Where the file system cannot make
// unnamed files, a temporary file ".vellix-XXXXXX" beside the target, created
// exclusively, is written instead and renamed over the target; a failure, or
// an interrupt (SIGINT, SIGTERM, SIGHUP) while it is written, removes it.
// Either way a file that stood at the target stays untouched until the new
// one is complete, and the new file has the mode of the file it replaces.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class SafeOutput {
 public:
  enum class Naming {
    unnamedWherePossible,  // an unnamed file, else a named temporary
    temporaryName,         // always a named temporary
  };
  // A new file for `target`, with the mode of the file it will replace (or
  // the default mode for a new file); null when it cannot be made, errno
  // saying why (EISDIR when a folder stands at the target).
  static std::unique_ptr<SafeOutput> create(const std::string& target,
                                            Naming naming = Naming::unnamedWherePossible);
  ~SafeOutput();
  SafeOutput(const SafeOutput&) = delete;
  SafeOutput& operator=(const SafeOutput&) = delete;

  FILE* stream() const { return stream_; }
  // Flushes, syncs and closes the stream and gives the file the target's
  // name. False when any of that fails, errno saying why; nothing is then
  // left of the new file.
  bool commit();
  // Closes the stream and removes the new file.
  void discard();

  // Whether the file being written has no name (false: a named temporary).
  bool isUnnamed() const { return unnamed_; }

 private:
  SafeOutput(std::string target, std::string temporary, FILE* stream);
  std::string target_;
  std::string temporary_;  // the named temporary file; empty for an unnamed one
  FILE* stream_;
  bool unnamed_;
};
