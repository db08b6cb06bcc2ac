#include "service/registration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string_view>

#include "toolkit/child_process.h"
#include "toolkit/desktop_workspace.h"
#include "toolkit/message_catalogues.h"
#include "vellix_config.h"

namespace vlx {

namespace {

// The message catalogues by language (see readCatalogues).
using Catalogues = std::map<std::string, std::string>;

constexpr char kServiceId[] = "org.vellix.VellixService";
constexpr char kIcon[] = "org.vellix.VellixConverter";
// The types the shared MIME database gives *.pdb files.
constexpr char kDatabaseTypes[] = "application/x-aportisdoc;application/vnd.palm;";
// The GNOME Files script's name, which is its title in the Scripts menu (the
// same text as the Dolphin service menu's action).
constexpr char kCopyTextTitle[] = "Copy Text of Vellix Database";
// How long a cache tool may run before it is given up.
constexpr auto kToolTimeLimit = std::chrono::seconds(60);

// A language of a key such as Name[pt_BR]: the name of a catalogue's folder,
// taken only when it cannot break the line it is written in.
bool usableLanguage(const std::string& language) {
  if (language.empty()) return false;
  for (const char c : language)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '@' && c != '.' && c != '-') return false;
  return true;
}

// `text` as a desktop entry's string value: a line break, tab or backslash
// a translation may hold is escaped rather than ending the line.
std::string desktopString(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// Key=text, then Key[language]=translation for each language whose
// catalogue translates the text. A list (Keywords) keeps its closing ";".
void localizedKey(std::ostringstream& out, const char* key, const char* text, const Catalogues& catalogues) {
  const bool list = key == std::string_view("Keywords");
  out << key << '=' << text << '\n';
  for (const auto& [language, translation] : translationsOf(catalogues, text)) {
    if (!usableLanguage(language)) continue;
    std::string value = desktopString(translation);
    if (list && !value.empty() && value.back() != ';') value += ';';
    out << key << '[' << language << "]=" << value << '\n';
  }
}

std::string desktopEntry(const std::string& exe, const Catalogues& catalogues) {
  const std::string program = desktopExecArgument(exe);
  std::ostringstream out;
  out << "[Desktop Entry]\n"
         "Type=Application\n";
  localizedKey(out, "Name", "Vellix Service", catalogues);
  localizedKey(out, "GenericName", "E-Text Database Services", catalogues);
  localizedKey(out, "Comment", "Copy the text of Vellix e-text databases, or make a database of a text", catalogues);
  out << "Exec="
      << program
      << " --copy-text %F\n"
         "Icon="
      << kIcon
      << "\n"
         "Terminal=false\n"
         "NoDisplay=false\n"
         "Categories=Utility;TextTools;\n";
  // TRANSLATORS: search words, each followed by ";" (the last one too).
  localizedKey(out, "Keywords", "Palm;PDB;e-text;clipboard;", catalogues);
  out << "MimeType=" << kDatabaseTypes
      << "\n"
         "Actions=selection-to-pdb;open-to-clipboard;\n"
         "\n"
         "[Desktop Action selection-to-pdb]\n";
  localizedKey(out, "Name", "Convert Selected Text to Vellix Database…", catalogues);
  out << "Exec=" << program
      << " --selection-to-pdb\n"
         "\n"
         "[Desktop Action open-to-clipboard]\n";
  localizedKey(out, "Name", "Copy Text of a Vellix Database…", catalogues);
  out << "Exec=" << program << " --open-to-clipboard\n";
  return out.str();
}

std::string dbusService(const std::string& exe) {
  return std::string("[D-BUS Service]\nName=") + kServiceId + "\nExec=" + shellQuote(exe) + "\n";
}

// KIO reads service menus with the desktop entry rules (Exec quoting
// included); KF5 finds them through the service type, KF6 by the MIME types.
std::string dolphinServiceMenu(const std::string& exe, const Catalogues& catalogues) {
  std::ostringstream out;
  out << "[Desktop Entry]\n"
         "Type=Service\n"
         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
         "MimeType="
      << kDatabaseTypes
      << "\n"
         "Actions=copy-text;\n"
         "\n"
         "[Desktop Action copy-text]\n";
  localizedKey(out, "Name", "Copy Text of Vellix Database", catalogues);
  out << "Icon=" << kIcon
      << "\n"
         "Exec="
      << desktopExecArgument(exe) << " --copy-text %F\n";
  return out.str();
}

// GNOME Files runs a script of its scripts folder with the selected local
// files as arguments.
std::string nautilusScript(const std::string& exe) {
  return "#!/bin/sh\n"
         "# Puts the text of the selected Vellix databases on the clipboard.\n"
         "exec " +
         shellQuote(exe) + " --copy-text \"$@\"\n";
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes `contents` to a temporary file beside `path` and renames it into
// place, so a reader never sees a partial file. The error's text on failure.
std::string writeFileAtomically(const std::filesystem::path& path, const std::string& contents, mode_t mode) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return ec.message();
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  bool ok = writeAll(fd, contents) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return std::strerror(err);
  }
  return {};
}

// Runs a cache tool found in PATH with its standard streams on /dev/null and
// waits for it, for a limited time; its outcome does not matter.
void runCacheTool(const std::vector<std::string>& argv) {
  waitForProcess(startProcess(argv, ChildStreams::redirected()), kToolTimeLimit);
}

}  // namespace

std::string desktopExecArgument(const std::string& argument) {
  static constexpr char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
  const bool quote = argument.empty() || argument.find_first_of(kReserved, 0, sizeof kReserved - 1) != std::string::npos;
  // The quoting rule first: inside double quotes, ", `, $ and \ take a
  // backslash; a percent sign is doubled everywhere.
  std::string quoted;
  if (quote) quoted += '"';
  for (const char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  if (quote) quoted += '"';
  // Then the string value's own escapes.
  std::string value;
  for (const char c : quoted) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      default: value += c;
    }
  }
  return value;
}

std::string shellQuote(const std::string& argument) {
  const bool plain = !argument.empty() && argument.find_first_not_of(
                                              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_/.,+:@%=-") == std::string::npos;
  if (plain) return argument;
  // Single quotes hold everything but a single quote, which is closed
  // around and given in double quotes (no backslash, which the D-Bus
  // service file's reader would take as an escape of its own).
  std::string out = "'";
  for (const char c : argument) {
    if (c == '\'')
      out += "'\"'\"'";
    else
      out += c;
  }
  return out + "'";
}

std::vector<ServiceFile> serviceFiles(const std::string& exe, bool perUserOnly, const std::string& localeDir) {
  const Catalogues catalogues = localeDir.empty() ? Catalogues{} : readCatalogues(localeDir, "vellix");
  std::vector<ServiceFile> files = {
      {std::string("applications/") + kServiceId + ".desktop", desktopEntry(exe, catalogues), 0644},
      {std::string("dbus-1/services/") + kServiceId + ".service", dbusService(exe), 0644},
      // KIO refuses service menus in a user's folder that are not executable.
      {std::string("kio/servicemenus/") + kServiceId + ".desktop", dolphinServiceMenu(exe, catalogues), 0755},
  };
  if (perUserOnly) files.push_back({std::string("nautilus/scripts/") + kCopyTextTitle, nautilusScript(exe), 0755});
  return files;
}

int updateDynamicServices(const std::string& serviceExecutable) {
  if (serviceExecutable.empty() || serviceExecutable[0] != '/') {
    std::fprintf(stderr, "vellix-service: the service executable must be given as an absolute path, not \"%s\"\n",
                 serviceExecutable.c_str());
    return 1;
  }
  const std::string dataHome = xdgDataHome();
  if (dataHome.empty()) {
    std::fprintf(stderr, "vellix-service: neither XDG_DATA_HOME nor HOME names the folder for the services\n");
    return 1;
  }
  int status = 0;
  // Every file is tried even after a failure: each one offers the services
  // to some desktop on its own.
  // The translations come from the catalogues installed with the program.
  for (const ServiceFile& file : serviceFiles(serviceExecutable, true, VELLIX_LOCALEDIR)) {
    const std::filesystem::path path = std::filesystem::path(dataHome) / file.relativePath;
    const std::string error = writeFileAtomically(path, file.contents, file.mode);
    if (!error.empty()) {
      std::fprintf(stderr, "vellix-service: cannot write %s: %s\n", path.c_str(), error.c_str());
      status = 1;
    }
  }
  runCacheTool({"update-desktop-database", dataHome + "/applications"});
  for (const char* tool : {"kbuildsycoca6", "kbuildsycoca5"}) runCacheTool({tool});
  return status;
}

}  // namespace vlx
