#include "toolkit/desktop_workspace.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/localization.h"
#include "platform/path_utils.h"
#include "toolkit/child_process.h"
#include "toolkit/file_name_text.h"
#include "toolkit/system_log.h"

namespace vlx {

namespace {

// A string value with its escapes (\s, \n, \t, \r, \\) resolved; a
// backslash before any other character is kept, as entries written with a
// single backslash before a quote still mean the quote's escape in Exec.
std::string unescapeValue(const std::string& raw) {
  std::string value;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 >= raw.size()) {
      value += raw[i];
      continue;
    }
    switch (const char c = raw[++i]) {
      case 's': value += ' '; break;
      case 'n': value += '\n'; break;
      case 't': value += '\t'; break;
      case 'r': value += '\r'; break;
      case '\\': value += '\\'; break;
      default:
        value += '\\';
        value += c;
    }
  }
  return value;
}

// The keys of the [Desktop Entry] group, their values unescaped.
std::vector<std::pair<std::string, std::string>> entryKeys(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::ifstream in(file);
  bool inGroup = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    const size_t eq = line.find('=');
    if (!inGroup || eq == std::string::npos || line[0] == '#') continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    size_t v = eq + 1;
    while (v < line.size() && line[v] == ' ') ++v;
    keys.emplace_back(key, unescapeValue(line.substr(v)));
  }
  return keys;
}

std::string valueOf(const std::vector<std::pair<std::string, std::string>>& keys, const std::string& key) {
  for (const auto& [k, v] : keys)
    if (k == key) return v;
  return {};
}

}  // namespace

std::string xdgDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

std::vector<std::string> xdgDataDirs() {
  std::vector<std::string> dirs;
  if (std::string home = xdgDataHome(); !home.empty()) dirs.push_back(std::move(home));
  const char* sys = std::getenv("XDG_DATA_DIRS");
  std::stringstream list(sys && *sys ? sys : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(list, dir, ':');)
    if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
  return dirs;
}

std::optional<std::string> findDesktopEntryNamed(const std::string& appName) {
  for (const std::string& dir : xdgDataDirs()) {
    std::error_code ec;
    const std::filesystem::path apps = std::filesystem::path(dir) / "applications";
    for (std::filesystem::recursive_directory_iterator it(apps, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() != ".desktop") continue;
      const auto keys = entryKeys(it->path().string());
      if (valueOf(keys, "Name") == appName && valueOf(keys, "Hidden") != "true") return it->path().string();
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> expandExec(const std::string& exec, const std::string& path,
                                                   const std::string& name, const std::string& icon,
                                                   const std::string& entryPath, std::string* refusal) {
  const auto refuse = [refusal](const char* why) -> std::optional<std::vector<std::string>> {
    if (refusal) *refusal = why;
    return std::nullopt;
  };
  // Split into arguments: blanks separate, double quotes group, and inside
  // quotes a backslash escapes ", `, $ and \. Each character of a word
  // remembers whether it stood inside quotes.
  struct Word {
    std::string text;
    std::vector<bool> quoted;
  };
  std::vector<Word> words;
  Word word;
  bool inWord = false;
  bool quoted = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
        continue;
      }
      word.text += c == '\\' && i + 1 < exec.size() ? exec[++i] : c;
      word.quoted.push_back(true);
    } else if (c == '"') {
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      word = {};
      inWord = false;
    } else {
      word.text += c;
      word.quoted.push_back(false);
      inWord = true;
    }
  }
  if (quoted) return refuse("a quote is not closed");
  if (inWord) words.push_back(std::move(word));

  const auto fileCode = [](const std::string& text) {
    return text == "%f" || text == "%F" || text == "%u" || text == "%U";
  };
  // A field code of the file in a quoted argument with more text (sh -c
  // "... %f", or "..."%f) would splice the file's name into that text, where
  // the program may take it for code: a name holding a newline and a command
  // would run it. The meaning of such a line is undefined, and it is refused.
  // ("%f" quoted alone is the file as one argument, as %f is; an unquoted
  // --file=%f keeps it inside that one argument.)
  for (const Word& w : words) {
    if (fileCode(w.text) || std::find(w.quoted.begin(), w.quoted.end(), true) == w.quoted.end()) continue;
    for (size_t i = 0; i + 1 < w.text.size(); ++i) {
      if (w.text[i] != '%') continue;
      const char code = w.text[++i];
      if (code == 'f' || code == 'F' || code == 'u' || code == 'U')
        return refuse("it puts the file's field code inside a quoted argument");
    }
  }

  std::vector<std::string> argv;
  for (const Word& w : words) {
    const std::string& text = w.text;
    if (fileCode(text)) {
      argv.push_back(path);
      continue;
    }
    if (text == "%i") {
      if (!icon.empty()) {
        argv.push_back("--icon");
        argv.push_back(icon);
      }
      continue;
    }
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%' || i + 1 >= text.size()) {
        out += text[i];
        continue;
      }
      const char code = text[++i];
      if (code == '%') out += '%';
      else if (code == 'c') out += name;
      else if (code == 'k') out += entryPath;
      else if (code == 'f' || code == 'u') out += path;
      // The deprecated codes and the others expand to nothing.
    }
    if (!out.empty() || text.empty()) argv.push_back(out);
  }
  if (argv.empty()) return refuse("it names no program");
  return argv;
}

bool DesktopWorkspace::openFile(const std::string& path, const std::string& appName, bool) {
  const std::optional<std::string> entry = findDesktopEntryNamed(appName);
  if (!entry) return false;
  const auto keys = entryKeys(*entry);
  std::string refusal;
  const auto argv =
      expandExec(valueOf(keys, "Exec"), path, valueOf(keys, "Name"), valueOf(keys, "Icon"), *entry, &refusal);
  if (!argv) {
    systemLog(appName + " not started: the Exec line of " + *entry + " cannot be used: " + refusal);
    return false;
  }
  return spawnDetached(*argv);
}

bool DesktopWorkspace::openURL(const std::string& url) {
  const std::optional<int> status = waitForProcess(startProcess({"xdg-open", url}));
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::u16string DesktopWorkspace::displayNameAtPath(const std::string& path) {
  return fileNameText(lastPathComponent(path));
}

std::optional<std::vector<std::u16string>> DesktopWorkspace::componentsToDisplayForPath(const std::string&) {
  return std::nullopt;
}

}  // namespace vlx
