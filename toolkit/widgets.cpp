/*
 * Out-of-line destructors and the few shared behaviours of the widget interfaces: the extension
 * rule of Save panels, combo-box number parsing, a default for typed Open panels and a stat-based
 * file size.
 */
#include "toolkit/widgets.h"

#include <strings.h>

#include <sys/stat.h>

#include <climits>
#include <cstdint>

namespace vlx {

Control::~Control() = default;
Window::~Window() = default;
OpenPanel::~OpenPanel() = default;
SavePanel::~SavePanel() = default;

std::string withRequiredExtension(const std::string& path, const std::string& extension) {
  const std::string suffix = "." + extension;
  // The path is kept only when it is longer than the suffix and the character before the suffix is
  // not '/': "a.PDB" with "pdb" stays, while ".pdb" and "dir/.pdb" get ".pdb" added.
  if (path.size() > suffix.size() && path[path.size() - suffix.size() - 1] != '/' &&
      strcasecmp(path.c_str() + path.size() - suffix.size(), suffix.c_str()) == 0)
    return path;
  return path + suffix;
}

std::optional<std::vector<std::string>> OpenPanel::runModalForTypes(bool allowsMultipleSelection,
                                                                    const std::vector<std::string>&) {
  // The file types are ignored here, so a front end that does not override this offers every file.
  return runModal(allowsMultipleSelection);
}
Workspace::~Workspace() = default;
Application::~Application() = default;
WidgetFactory::~WidgetFactory() = default;

int ComboBox::intValue() const {
  const std::u16string text = stringValue();
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Holding the accumulator at one past INT32_MAX stops overflow on long digit runs yet lets
    // "-2147483648" reach INT32_MIN exactly; "99999999999" gives INT32_MAX.
    if (value > INT32_MAX) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

uint64_t Workspace::fileSize(const std::string& path) {
  struct stat st {};
  // Any stat failure reports 0, so a missing file and an empty one look the same.
  if (stat(path.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace vlx
