// Main of the desktop front end's tests: one QApplication for the whole run,
// on Qt's offscreen platform unless the environment names another.
#include <libintl.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::setlocale(LC_ALL, "");
  // The catalogues of the build, so that LANGUAGE=cs runs the program in Czech.
  bindtextdomain("vellix", VELLIX_TEST_LOCALEDIR);
  bind_textdomain_codeset("vellix", "UTF-8");
  textdomain("vellix");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Vellix Converter"));
  QApplication::setQuitOnLastWindowClosed(false);
  // The toolkit's own texts in the language of the run, as the program has them.
  QTranslator qtTranslator;
  if (qtTranslator.load(QLocale(QString::fromLocal8Bit(qgetenv("LANGUAGE")).section(u':', 0, 0)),
                        QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslator);
  return RUN_ALL_TESTS();
}
