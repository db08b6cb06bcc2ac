// File names as the terminal shows them: as a shell would quote them, so that
// a name can be read (and pasted back into a command) and none of its bytes
// acts on the terminal.
#pragma once

#include <string>

namespace vlx {

// `name` (bytes, as the file system gives them) in the quoting of GNU ls's
// shell-escape style: a name of letters, digits, "%+,-./:=@_^" and printable
// non-ASCII characters as it is; any other inside single quotes, a quote as
// \', and a control character, a byte that is no UTF-8 and a character that
// prints nothing outside the quotes as $'\n' or $'\351'. The result is
// valid UTF-8.
std::string shellQuotedName(const std::string& name);

}  // namespace vlx
