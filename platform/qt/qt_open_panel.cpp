/*
 * Runs the toolkit's file dialog as an application-modal Open panel and turns the chosen files
 * into byte paths for the file system. It remembers the folder of the last accepted run for the
 * next one.
 */
#include "platform/qt/qt_open_panel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "platform/localization.h"
#include "platform/qt/qt_application.h"

namespace vlx {

std::optional<std::vector<std::string>> QtOpenPanel::runModal(bool allowsMultipleSelection) {
  QFileDialog dialog(nullptr, QString::fromStdU16String(localizedString("Open")));
  dialog.setObjectName(QStringLiteral("openPanel"));
  dialog.setFileMode(allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setWindowModality(Qt::ApplicationModal);
  // The home folder at first, then where the user last chose files.
  dialog.setDirectory(lastDirectory_.isEmpty() ? QDir::homePath() : lastDirectory_);
  app_.enterModal();
  const int result = dialog.exec();
  app_.leaveModal();
  if (result != QDialog::Accepted) return std::nullopt;
  // Only an accepted run updates the remembered folder; a cancel keeps the previous one.
  lastDirectory_ = dialog.directory().absolutePath();
  std::vector<std::string> paths;
  // QFile::encodeName converts each name to the local file-system encoding, which gives the byte
  // paths used elsewhere.
  for (const QString& file : dialog.selectedFiles()) paths.push_back(QFile::encodeName(file).toStdString());
  if (paths.empty()) return std::nullopt;
  return paths;
}

}  // namespace vlx
