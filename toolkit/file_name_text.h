// How texts show a file's name or path. File names are bytes, not text: by
// default a name shows decoded as UTF-8 (a byte that is no UTF-8 as U+FFFD).
// A front end may put its own form in place: the terminal program shows names
// quoted as its shell would, so that no byte of a name acts on the terminal.
#pragma once

#include <functional>
#include <string>

namespace vlx {

// `name` (a name or a path, as the file system gives it) as texts show it.
std::u16string fileNameText(const std::string& name);
// Shows names in `form` from now on; an empty function restores the default.
void setFileNameForm(std::function<std::u16string(const std::string&)> form);

}  // namespace vlx
