// The desktop entry announces the file types the system's shared MIME
// database gives the files the program converts, so that file managers
// offer it for them.
#include <QFile>
#include <QMimeDatabase>

#include <gtest/gtest.h>

namespace {

// The MimeType list of the entry (read by hand: an INI reader would take
// the semicolons for comments).
QStringList announcedTypes() {
  QFile entry(QStringLiteral(VELLIX_DESKTOP_FILE));
  if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QString prefix = QStringLiteral("MimeType=");
  for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).split(u';', Qt::SkipEmptyParts);
  return {};
}

TEST(QtDesktopFiles, TheEntryAnnouncesTheTypesTheSystemGivesTextsAndDatabases) {
  const QStringList announced = announcedTypes();
  ASSERT_FALSE(announced.isEmpty());
  QMimeDatabase db;
  for (const char* fixture : {"story-cp1250.txt", "other-a-compressed.pdb", "other-a-stored.pdb"}) {
    const QString path = QStringLiteral(VELLIX_TEST_DATA_DIR "/") + QString::fromLatin1(fixture);
    const QString type = db.mimeTypeForFile(path).name();
    EXPECT_TRUE(announced.contains(type)) << fixture << " is " << type.toStdString();
  }
}

}  // namespace
