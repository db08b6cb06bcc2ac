// What the desktop's programs share at start: the toolkit's own texts in the
// user's language, and the options every program answers alike.
#pragma once

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <cstdio>
#include <optional>

namespace vlx {

// The toolkit's own texts (file dialogs, standard buttons) in the user's language.
inline void installToolkitTranslation(QTranslator& translator) {
  if (translator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&translator);
}

// "--help" (or "-h") prints `usage`, "--version" the program's name and
// version: the exit status then; nothing for any other argument.
inline std::optional<int> informationOption(const QString& arg, const char* program, const char* version,
                                            void (*usage)(FILE*)) {
  if (arg == u"--help" || arg == u"-h") {
    usage(stdout);
    return 0;
  }
  if (arg == u"--version") {
    std::printf("%s %s\n", program, version);
    return 0;
  }
  return std::nullopt;
}

}  // namespace vlx
