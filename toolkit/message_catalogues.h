// Translations read straight from compiled message catalogues (.mo files),
// for texts that are written in every language at once, such as the
// localized keys of a desktop entry: gettext gives one language per process.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vlx {

// The translation of `msgid` in `catalogue`, the bytes of a .mo file (either
// byte order). Nothing when the catalogue has no entry for it, leaves it
// untranslated, or is not a well-formed catalogue: a damaged file can give no
// translation, but never one read from outside its bytes.
std::optional<std::string> translationInCatalogue(std::string_view catalogue, std::string_view msgid);

// The catalogues of `domain` below `localeDir`, one per language folder
// (<localeDir>/<language>/LC_MESSAGES/<domain>.mo): language -> the file's
// bytes. Folders without a readable catalogue are left out, and so are files
// too large to be a catalogue of this program.
std::map<std::string, std::string> readCatalogues(const std::string& localeDir, const std::string& domain);

// The languages of `catalogues` that translate `msgid`: language -> translation.
std::map<std::string, std::string> translationsOf(const std::map<std::string, std::string>& catalogues,
                                                  std::string_view msgid);

}  // namespace vlx
