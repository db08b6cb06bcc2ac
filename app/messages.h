// The program's own messages from its catalogue, as UTF-8 for the terminal.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The translation of `english`, each "%s" in turn replaced by the next of
// `values`.
std::string localizedText(const char* english, std::initializer_list<std::string_view> values = {});
