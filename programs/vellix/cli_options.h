// The command line of the terminal program vellix.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/user_defaults_value.h"

struct CliOptions {
  std::vector<std::string> files;
  std::optional<std::string> infoFile;
  // One-run overrides of settings (the argument domain).
  vlx::DefaultsDictionary overrides;
  std::vector<std::pair<std::string, std::string>> sets;  // --set KEY=VALUE
  bool yes = false;
  bool replace = false;
  bool allowLoss = false;
  bool listEncodings = false;
  // --encoding-names: the platform whose encodings to name (1 text files,
  // 2 databases), 0 when not asked.
  int encodingNames = 0;
  bool fileExtensions = false;
  bool showPreferences = false;
  bool help = false;
  bool version = false;
};

// Parses argv; on a usage error returns nothing and puts the message in `error`.
std::optional<CliOptions> parseCommandLine(int argc, char** argv, std::string& error);
// A whole decimal integer (with an optional sign); nothing for anything else.
std::optional<long> parseInteger(const std::string& text);
// An encoding named by its short name ("Win-CE") or number; "guess" gives 0
// when `allowGuess`. Nothing for an unknown name.
std::optional<int> parseEncoding(const std::string& text, bool allowGuess);
// The "TargetFormat" value of pdb, txt, other, same, ask, ask-once (or a number).
std::optional<int> parseTargetFormat(const std::string& text);
// The help text.
std::string usageText();
