/*
 * Translates a message and fills its "%s" slots in order, searching after each inserted value so
 * that a "%s" inside a value is never replaced.
 */
#include "app/messages.h"

#include "platform/localization.h"

std::string localizedText(const char* english, std::initializer_list<std::string_view> values) {
  std::string text = vlx::utf16ToUtf8(vlx::localizedString(english));
  size_t from = 0;
  for (std::string_view value : values) {
    const size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}
