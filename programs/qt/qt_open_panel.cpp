#include "programs/qt/qt_open_panel.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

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

// Whether anything (a dangling link too) is at `path`.
bool existsAt(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Asks whether the file at `path` may be replaced, as the converter asks;
// true for Replace.
bool confirmReplace(const std::string& path) {
  QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                  QString::fromStdU16String(localizedString("Replace existing file?")));
  box.setObjectName(QStringLiteral("replacePanel"));
  box.setTextFormat(Qt::PlainText);
  QString message = QString::fromStdU16String(localizedString("File %@ already exists."));
  box.setInformativeText(message.replace(QStringLiteral("%@"), QFile::decodeName(path.c_str())));
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* replace = box.addButton(QString::fromStdU16String(localizedString("Replace")), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QString::fromStdU16String(localizedString("Cancel")), QMessageBox::RejectRole);
  box.setDefaultButton(replace);
  box.setEscapeButton(cancel);
  box.show();
  box.raise();
  box.activateWindow();
  box.exec();
  return box.clickedButton() == replace;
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
  // The dialog would ask about the name as typed, but a name with another
  // extension ("Vol. 1") gets the required one added afterwards: the question
  // is asked here, about the file that will be written.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // A program started by the desktop has no folder of its own: the home folder.
  dialog.setDirectory(directory.empty() ? QDir::homePath() : QFile::decodeName(directory.c_str()));
  dialog.selectFile(QString::fromStdU16String(proposedName));
  for (;;) {
    if (runInFront(dialog, nullptr) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    std::string path =
        withRequiredExtension(QFile::encodeName(dialog.selectedFiles().front()).toStdString(), requiredFileType);
    // Kept: the panel opens again, as it was, for another name.
    if (!existsAt(path) || confirmReplace(path)) return path;
  }
}

}  // namespace vlx
