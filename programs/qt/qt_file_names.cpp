/*
 * Converts paths as raw bytes to and from file: URLs and makes command-line paths absolute.
 */
#include "programs/qt/qt_file_names.h"

#include <QByteArray>
#include <filesystem>

namespace vlx {

std::optional<std::string> localPathOfUrl(const QUrl& url) {
  if (!url.isValid() || url.scheme() != u"file") return std::nullopt;
  // A URL naming another host is not a local file.
  if (!url.host().isEmpty() && url.host() != u"localhost") return std::nullopt;
  // Fully encoded, the path is ASCII; decoding it gives the name's bytes,
  // whatever they are.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

QString fileUrlOfPath(const std::string& path) {
  return QStringLiteral("file://") +
         QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding(QByteArrayLiteral("/")));
}

std::string absoluteCleanPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // If the absolute path cannot be formed, the path is normalized as given.
  if (ec) absolute = path;
  std::string clean = absolute.lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

}  // namespace vlx
