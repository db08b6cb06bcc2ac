/*
 * Turns the vellix command line into a CliOptions value. getopt_long walks argv, and each option
 * either sets a flag, queues a --set pair, or writes a checked value into the one-run overrides
 * dictionary under a preference key. Three helpers check option arguments: parseInteger for whole
 * decimal numbers, parseEncoding for encodings the encoding registry names, and parseTargetFormat
 * for format names. The first bad value stops parsing, returns nothing and leaves a localized
 * message in the caller's error string. The remaining operands become the file list.
 */
#include "programs/vellix/cli_options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>

#include "app/text_bookmarks.h"

#include "app/messages.h"
#include "encodings/registry.h"
#include "encodings/registry_internal.h"
#include "prefs/keys.h"
#include "prefs/prefs.h"

namespace keys = vlx::prefs_keys;

namespace {

// Codes start at 256 so that none equals a short-option character such as 'h' or 'y', which
// getopt_long returns as themselves. Each long-option table entry returns its own code here.
enum Option {
  kInfo = 256, kFormat, kPdbEncoding, kTxtEncoding, kSourcePdbEncoding, kSourceTxtEncoding, kLangGroup,
  kThreshold, kNoAsk, kStored, kCompress, kSmallest, kHotsync, kNoHotsync, kYes, kReplace, kAllowLoss, kPreferences, kSet,
  kListEncodings, kHelp, kVersion, kBookmarks, kEncodingNames, kFileExtensions,
};

}  // namespace

std::optional<long> parseInteger(const std::string& text) {
  // Empty text is refused first because strtol would read nothing and leave end on the terminator,
  // which the check below would then take as success.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // errno is cleared so that only an ERANGE from this call fails it. The end check refuses any
  // trailing character: "12x" and "12 " give nothing. Leading spaces are skipped by strtol, so "
  // 12" gives 12.
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return n;
}

std::optional<int> parseEncoding(const std::string& text, bool allowGuess) {
  // The value 0 can only come from "guess", because the numeric path demands n > 0. So the caller
  // can take 0 to mean "guess" and nothing else.
  if (allowGuess && text == "guess") return 0;
  // Text that parses as a number never falls through to the short-name lookup. It must be 1 to 255
  // and named by the registry, otherwise the whole call fails.
  if (std::optional<long> n = parseInteger(text)) {
    if (*n > 0 && *n <= 255 && vlxEncNameOrNil(static_cast<VLXEnc>(*n))) return static_cast<int>(*n);
    return std::nullopt;
  }
  const VLXEnc e = VLXEncFromShortNameCString(text.c_str(), 0);
  // A lookup result of 0 counts as unknown, the same as a code the registry has no name for.
  if (e == 0 || !vlxEncNameOrNil(e)) return std::nullopt;
  return e;
}

std::optional<int> parseTargetFormat(const std::string& text) {
  // A number is accepted only when it equals a value in this table, so "2" gives 2 just as "txt"
  // does, and "3" gives nothing.
  const std::pair<const char*, int> names[] = {{"pdb", 1},     {"txt", 2},  {"other", 1024},
                                               {"same", 1025}, {"ask", 1026}, {"ask-once", 1027}};
  for (const auto& [name, value] : names)
    if (text == name) return value;
  if (std::optional<long> n = parseInteger(text))
    for (const auto& [name, value] : names)
      if (*n == value) return value;
  return std::nullopt;
}

std::optional<CliOptions> parseCommandLine(int argc, char** argv, std::string& error) {
  // The all-null last entry ends the table, as getopt_long requires.
  static const struct option longOptions[] = {
      {"info", required_argument, nullptr, kInfo},
      {"format", required_argument, nullptr, kFormat},
      {"pdb-encoding", required_argument, nullptr, kPdbEncoding},
      {"txt-encoding", required_argument, nullptr, kTxtEncoding},
      {"source-pdb-encoding", required_argument, nullptr, kSourcePdbEncoding},
      {"source-txt-encoding", required_argument, nullptr, kSourceTxtEncoding},
      {"lang-group", required_argument, nullptr, kLangGroup},
      {"threshold", required_argument, nullptr, kThreshold},
      {"no-ask", no_argument, nullptr, kNoAsk},
      {"stored", no_argument, nullptr, kStored},
      {"bookmarks", required_argument, nullptr, kBookmarks},
      {"compress", no_argument, nullptr, kCompress},
      {"smallest", no_argument, nullptr, kSmallest},
      {"hotsync", no_argument, nullptr, kHotsync},
      {"no-hotsync", no_argument, nullptr, kNoHotsync},
      {"yes", no_argument, nullptr, kYes},
      {"replace", no_argument, nullptr, kReplace},
      {"allow-loss", no_argument, nullptr, kAllowLoss},
      {"preferences", no_argument, nullptr, kPreferences},
      {"set", required_argument, nullptr, kSet},
      {"list-encodings", no_argument, nullptr, kListEncodings},
      {"encoding-names", required_argument, nullptr, kEncodingNames},
      {"file-extensions", no_argument, nullptr, kFileExtensions},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  CliOptions o;
  // opterr = 0 keeps getopt from printing its own messages, so unknown options reach the default
  // case and its localized message. Setting optind = 1 makes a second call scan argv from the
  // start instead of going on where the last one stopped.
  opterr = 0;
  optind = 1;
  // Returns std::nullopt, which converts to the empty optional<CliOptions> that the caller
  // receives alongside the message.
  const auto fail = [&error](std::string message) {
    error = std::move(message);
    return std::nullopt;
  };
  for (;;) {
    int index = 0;
    // Only -h and -y exist as short options. An unknown option or a missing required argument
    // comes back as '?' and lands in the default case.
    const int c = getopt_long(argc, argv, "hy", longOptions, &index);
    if (c == -1) break;
    // optarg is null for options without an argument, so arg is empty there.
    const std::string arg = optarg ? optarg : "";
    switch (c) {
      case kInfo: o.infoFile = arg; break;
      case kFormat: {
        std::optional<int> f = parseTargetFormat(arg);
        if (!f) return fail(localizedText("unknown format '%s' (pdb, txt, other, same, ask, ask-once)", {arg}));
        // Overrides are plain map assignments, so a repeated option keeps the last value:
        // "--format pdb --format txt" leaves 2.
        o.overrides[keys::kTargetFormat] = int64_t{*f};
        break;
      }
      case kPdbEncoding:
      case kTxtEncoding:
      case kSourcePdbEncoding:
      case kSourceTxtEncoding: {
        // Only the source encodings accept "guess", which parseEncoding turns into 0.
        const bool source = c == kSourcePdbEncoding || c == kSourceTxtEncoding;
        std::optional<int> e = parseEncoding(arg, source);
        if (!e) return fail(localizedText("unknown encoding '%s' (see --list-encodings)", {arg}));
        const char* key = c == kPdbEncoding         ? keys::kTargetVellixEncoding
                          : c == kTxtEncoding       ? keys::kTargetTextEncoding
                          : c == kSourcePdbEncoding ? keys::kSourceVellixEncoding
                                                    : keys::kSourceTextEncoding;
        // A file is written only in an encoding the preferences window (and
        // so --set) offers for its format.
        if (!source && !offersEncoding(key, *e)) {
          const std::string option = c == kPdbEncoding ? "--pdb-encoding" : "--txt-encoding";
          return fail(localizedText("'%s' is not a value of %s (see --list-encodings and --help)", {arg, option}));
        }
        o.overrides[key] = int64_t{*e};
        break;
      }
      case kLangGroup: {
        std::optional<long> n = parseInteger(arg);
        // The accepted values are 0 to 6 and 256 to 511: for example 7 is refused and 300 is
        // stored.
        if (!n || (*n < 0 || (*n > 6 && (*n < 256 || *n > 511))))
          return fail(localizedText("unknown language group '%s' (0 to 6)", {arg}));
        o.overrides[keys::kLanguageGroup] = int64_t{*n};
        break;
      }
      case kThreshold: {
        std::optional<long> n = parseInteger(arg);
        if (!n || *n < 0 || *n > 100) return fail(localizedText("the threshold must be a number from 0 to 100"));
        o.overrides[keys::kAskNotSureValue] = int64_t{*n};
        // A threshold also switches asking on, so order matters. With "--no-ask --threshold 40"
        // the program asks; with "--threshold 40 --no-ask" it does not, and the value 40 is still
        // stored.
        o.overrides[keys::kAskNotSure] = true;
        break;
      }
      case kNoAsk: o.overrides[keys::kAskNotSure] = false; break;
      // --stored clears only kCompress and leaves kCompressSmallest as the stored settings have
      // it. --compress clears smallest, and --smallest sets both.
      case kStored: o.overrides[keys::kCompress] = false; break;
      case kCompress:
        o.overrides[keys::kCompress] = true;
        o.overrides[keys::kCompressSmallest] = false;
        break;
      case kSmallest:
        o.overrides[keys::kCompress] = true;
        o.overrides[keys::kCompressSmallest] = true;
        break;
      case kBookmarks:
        // The pattern is checked with validBookmarkPattern before it is stored.
        if (!validBookmarkPattern(arg)) return fail(localizedText("'%s' is not a regular expression", {arg}));
        o.overrides[keys::kBookmarkPattern] = arg;
        break;
      case kHotsync: o.overrides[keys::kOpenInHSM] = true; break;
      case kNoHotsync: o.overrides[keys::kOpenInHSM] = false; break;
      // -y and --yes have the same effect.
      case 'y':
      case kYes: o.yes = true; break;
      case kReplace: o.replace = true; break;
      case kAllowLoss: o.allowLoss = true; break;
      case kPreferences: o.showPreferences = true; break;
      case kSet: {
        // The text is split at the first '=', so "a=b=c" gives key "a" and value "b=c", and "a="
        // gives an empty value. "=x" and text without '=' are refused. The pairs are kept in order
        // and are not checked here.
        const size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) return fail(localizedText("--set needs KEY=VALUE"));
        o.sets.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        break;
      }
      case kListEncodings: o.listEncodings = true; break;
      case kEncodingNames:
        // The choice is made by name here, with no numeric form accepted, unlike --format.
        if (arg == "pdb") o.encodingNames = VLXPlatformPalm;
        else if (arg == "txt") o.encodingNames = VLXPlatformComputer;
        else return fail(localizedText("unknown format '%s' (pdb, txt)", {arg}));
        break;
      case kFileExtensions: o.fileExtensions = true; break;
      case 'h':
      case kHelp: o.help = true; break;
      case kVersion: o.version = true; break;
      default: {
        // The word before optind is taken as the offending one. The bounds check keeps argv from
        // being read outside 0 to argc-1; otherwise "?" is shown.
        const std::string bad = optind > 0 && optind <= argc ? argv[optind - 1] : "?";
        return fail(localizedText("unknown option or missing value: '%s'", {bad}));
      }
    }
  }
  // getopt_long moves operands behind the options (unless POSIXLY_CORRECT is set) and stops at
  // "--", so every file name, wherever it was given, is collected from optind on.
  for (int i = optind; i < argc; ++i) o.files.emplace_back(argv[i]);
  return o;
}

// The help is three separately localized texts, joined, so that each block is translated on its
// own.
std::string usageText() {
  return localizedText(
      "Usage: vellix [OPTION]... FILE...\n"
      "Converts text files into Vellix e-text databases (.pdb) and databases into text files,\n"
      "converting the characters between encodings on the way. Each output file is written\n"
      "beside its source, named after the target encoding, for example Book (Win-CE).pdb.\n"
      "\n"
      "What to do:\n"
      "  FILE...                      convert the files, as one group\n"
      "      --info FILE              describe FILE (size, compression, guessed encoding) without converting\n"
      "      --preferences            print every setting with its stored value\n"
      "      --set KEY=VALUE          change one stored setting (repeatable)\n"
      "      --list-encodings         print the encodings, with their numbers and short names\n"
      "\n"
      "Settings for this run only (the stored settings stay as they are):\n"
      "      --format FORMAT          pdb, txt, other (the format a file is not in), same,\n"
      "                               ask (for each file), ask-once (once for all files)\n"
      "      --pdb-encoding ENC       encoding of the databases written\n"
      "      --txt-encoding ENC       encoding of the text files written\n"
      "      --source-pdb-encoding ENC|guess   encoding of the databases read\n"
      "      --source-txt-encoding ENC|guess   encoding of the text files read\n"
      "      --lang-group N           language group the guess weighs: 0 generic, 1 Central European,\n"
      "                               2 Nordic, 3 German, 4 French, 5 Spanish and Portuguese, 6 Cyrillic\n"
      "      --threshold N            ask about guesses N percent sure or less\n"
      "      --no-ask                 never ask about a guess\n"
      "      --stored, --compress     write database records stored as they are, or compressed\n"
      "      --smallest               compress database records into the fewest bytes the format\n"
      "                               allows (smaller databases, slower)\n"
      "      --hotsync, --no-hotsync  hand new databases to HotSync Manager, or not\n"
      "      --bookmarks PATTERN      bookmark the lines of text files that match PATTERN (a regular\n"
      "                               expression) in the databases written\n"
      "  ENC is a short name (Win-CE) or a number from --list-encodings.\n"
      "\n"
      "Questions:\n"
      "  -y, --yes                    take the default answer of every question\n"
      "      --replace                replace existing output files without asking\n"
      "      --allow-loss             convert even when characters the target encoding lacks\n"
      "                               become \"?\" (otherwise vellix asks, and without a\n"
      "                               terminal such a file is not converted)\n"
      "  Without a terminal every question takes its default answer; existing files are kept\n"
      "  unless --replace is given.\n"
      "\n"
      "  -h, --help                   show this help\n"
      "      --version                show the version\n"
      "\n"
      "Exit status: 0 when every file was converted or needed no conversion, 1 when a file\n"
      "failed or was skipped, 2 for a usage error.\n") +
         localizedText(
             "\n"
             "When the encoding of a text is not sure, vellix shows the start of the text in the\n"
             "guessed encoding and asks. Answer with a number or short name from the list, Enter for\n"
             "the encoding shown, or s to stop (the file is left unconverted). \"p NAME\" (p Win-CE,\n"
             "p 16) shows the text in another encoding first, and Enter then takes that one.\n"
             "Messages about a file start with \"vellix: FILE:\".\n") +
         localizedText(
             "\n"
             "For scripts and shell completion:\n"
             "      --encoding-names pdb|txt  print the short names of the encodings of databases, or of\n"
             "                               text files, one a line\n"
             "      --file-extensions        print the extensions of the files vellix reads, one a line\n");
}
