#include "programs/qt/qt_open_panel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "platform/localization.h"
#include "programs/qt/qt_application.h"

namespace vlx {

namespace {

// "Vellix databases (*.pdb *.PDB)" and the like, for the extensions `fileTypes`.
QString nameFilter(const std::vector<std::string>& fileTypes) {
  QStringList patterns;
  for (const std::string& type : fileTypes) patterns << QStringLiteral("*.") + QString::fromStdString(type);
  return QString::fromStdU16String(localizedString("Vellix databases")) + QStringLiteral(" (") +
         patterns.join(u' ') + u')';
}

// Runs `dialog` in front of every other window, telling `app` while it runs.
int runInFront(QFileDialog& dialog, QtApplication* app) {
  dialog.setWindowModality(Qt::ApplicationModal);
  if (app) app->enterModal();
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  const int result = dialog.exec();
  if (app) app->leaveModal();
  return result;
}

}  // namespace

std::optional<std::vector<std::string>> QtOpenPanel::runModal(bool allowsMultipleSelection) {
  return runModalForTypes(allowsMultipleSelection, {});
}

std::optional<std::vector<std::string>> QtOpenPanel::runModalForTypes(bool allowsMultipleSelection,
                                                                      const std::vector<std::string>& fileTypes) {
  QFileDialog dialog(nullptr, QString::fromStdU16String(localizedString("Open")));
  dialog.setObjectName(QStringLiteral("openPanel"));
  dialog.setFileMode(allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!fileTypes.empty()) dialog.setNameFilter(nameFilter(fileTypes));
  // The home folder at first, then where the user last chose files.
  dialog.setDirectory(lastDirectory_.isEmpty() ? QDir::homePath() : lastDirectory_);
  if (runInFront(dialog, app_) != QDialog::Accepted) return std::nullopt;
  lastDirectory_ = dialog.directory().absolutePath();
  std::vector<std::string> paths;
  for (const QString& file : dialog.selectedFiles()) paths.push_back(QFile::encodeName(file).toStdString());
  if (paths.empty()) return std::nullopt;
  return paths;
}

std::optional<std::string> QtSavePanel::runModal(const std::string& directory, const std::u16string& proposedName,
                                                 const std::string& requiredFileType) {
  QFileDialog dialog(nullptr, QString::fromStdU16String(localizedString("Save")));
  dialog.setObjectName(QStringLiteral("savePanel"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(nameFilter({requiredFileType}));
  dialog.setDefaultSuffix(QString::fromStdString(requiredFileType));
  // A program started by the desktop has no folder of its own: the home folder.
  dialog.setDirectory(directory.empty() ? QDir::homePath() : QFile::decodeName(directory.c_str()));
  dialog.selectFile(QString::fromStdU16String(proposedName));
  if (runInFront(dialog, nullptr) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return withRequiredExtension(QFile::encodeName(dialog.selectedFiles().front()).toStdString(), requiredFileType);
}

}  // namespace vlx
