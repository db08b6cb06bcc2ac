// File names between the desktop and the programs. A file's name is bytes,
// which a QString cannot always hold (a name in Latin-1 is no UTF-8, and
// Qt's decoding turns such bytes into U+FFFD, naming another file): paths
// travel as bytes (std::string), and where a text has to carry them (D-Bus
// strings, drags) as file: URLs, whose percent-encoding keeps every byte.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <string>

namespace vlx {

// The local file that `url` names (scheme file, no host or localhost), with
// the bytes of its percent-encoding; nothing for any other URL.
std::optional<std::string> localPathOfUrl(const QUrl& url);
// The file: URL of `path` (an absolute path): every byte other than letters,
// digits, "-._~" and "/" percent-encoded.
QString fileUrlOfPath(const std::string& path);
// `path` (an argument of the command line) as an absolute path from the
// current folder, "." and ".." taken out and no "/" at the end; its bytes as
// given.
std::string absoluteCleanPath(const std::string& path);

}  // namespace vlx
