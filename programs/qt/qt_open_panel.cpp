#include "programs/qt/qt_open_panel.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "platform/localization.h"
#include "programs/qt/qt_application.h"

namespace vlx {

namespace {

// Kinds of documents that are folders: chosen in the panel like a file.
constexpr const char* kPackageTypes[] = {"rtfd"};

// "Vellix databases (*.pdb *.PDB)" and the like: `description` and the
// patterns of the extensions `types`.
QString nameFilter(const std::u16string& description, const std::vector<std::string>& types) {
  QStringList patterns;
  for (const std::string& type : types) patterns << QStringLiteral("*.") + QString::fromStdString(type);
  return QString::fromStdU16String(description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// The package kinds among `types`, in lower case.
QStringList packageTypesOf(const std::vector<std::string>& types) {
  QStringList packages;
  for (const std::string& type : types) {
    const QString lower = QString::fromStdString(type).toLower();
    for (const char* package : kPackageTypes)
      if (lower == QLatin1String(package) && !packages.contains(lower)) packages << lower;
  }
  return packages;
}

// A file dialog in which a folder that is a document package (a rich-text
// package "Notes.rtfd") is chosen like a file: selected and Open pressed, or
// double-clicked. Other folders are entered, as usual.
class PackageFileDialog : public QFileDialog {
 public:
  PackageFileDialog(const QString& caption, QStringList packageTypes)
      : QFileDialog(nullptr, caption), packageTypes_(std::move(packageTypes)) {
    // Double-clicked, a folder is entered: a package entered is chosen.
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& path) {
      if (!isPackage(QFileInfo(path)) || !isVisible()) return;
      enteredPackage_ = path;
      QDialog::accept();
    });
  }

  // The paths chosen.
  QStringList chosen() const { return enteredPackage_.isEmpty() ? selectedFiles() : QStringList{enteredPackage_}; }

 protected:
  void accept() override {
    const QStringList files = selectedFiles();
    bool package = false, onlyDocuments = !files.isEmpty();
    for (const QString& file : files) {
      const QFileInfo info(file);
      if (isPackage(info))
        package = true;
      else if (!info.isFile())
        onlyDocuments = false;
    }
    // The dialog's own answer enters a folder; a package among files is
    // the user's choice as it stands.
    if (package && onlyDocuments)
      QDialog::accept();
    else
      QFileDialog::accept();
  }

 private:
  bool isPackage(const QFileInfo& info) const { return info.isDir() && packageTypes_.contains(info.suffix().toLower()); }

  QStringList packageTypes_;
  QString enteredPackage_;
};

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

void QtOpenPanel::setReadableTypes(std::vector<std::string> types, std::u16string description) {
  readableTypes_ = std::move(types);
  readableDescription_ = std::move(description);
}

QString QtOpenPanel::startDirectory() const {
  return lastDirectory_.isEmpty() || !QFileInfo(lastDirectory_).isDir() ? QDir::homePath() : lastDirectory_;
}

std::optional<std::vector<std::string>> QtOpenPanel::runModal(bool allowsMultipleSelection) {
  QStringList filters;
  if (!readableTypes_.empty()) filters << nameFilter(readableDescription_, readableTypes_);
  filters << QString::fromStdU16String(localizedString("All Files")) + QStringLiteral(" (*)");
  return run(allowsMultipleSelection, filters, readableTypes_);
}

std::optional<std::vector<std::string>> QtOpenPanel::runModalForTypes(bool allowsMultipleSelection,
                                                                      const std::vector<std::string>& fileTypes) {
  if (fileTypes.empty()) return runModal(allowsMultipleSelection);
  return run(allowsMultipleSelection, {nameFilter(localizedString("Vellix databases"), fileTypes)}, fileTypes);
}

std::optional<std::vector<std::string>> QtOpenPanel::run(bool allowsMultipleSelection, const QStringList& nameFilters,
                                                         const std::vector<std::string>& types) {
  const QStringList packageTypes = packageTypesOf(types);
  PackageFileDialog dialog(QString::fromStdU16String(localizedString("Open")), packageTypes);
  dialog.setObjectName(QStringLiteral("openPanel"));
  // The desktop's own dialog could only enter a package, never choose it.
  if (!packageTypes.isEmpty()) dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A long list of patterns would hide the name of the kinds it stands for.
  if (nameFilters.size() > 1) dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(nameFilters);
  dialog.setDirectory(startDirectory());
  if (runInFront(dialog, app_) != QDialog::Accepted) return std::nullopt;
  std::vector<std::string> paths;
  const QStringList chosen = dialog.chosen();
  for (const QString& file : chosen) paths.push_back(QFile::encodeName(file).toStdString());
  if (paths.empty()) return std::nullopt;
  // Where the files were chosen, which need not be the folder shown: a
  // path typed in full chooses from another.
  lastDirectory_ = QFileInfo(chosen.front()).absolutePath();
  return paths;
}

std::optional<std::string> QtSavePanel::runModal(const std::string& directory, const std::u16string& proposedName,
                                                 const std::string& requiredFileType) {
  QFileDialog dialog(nullptr, QString::fromStdU16String(localizedString("Save")));
  dialog.setObjectName(QStringLiteral("savePanel"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(nameFilter(localizedString("Vellix databases"), {requiredFileType}));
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
