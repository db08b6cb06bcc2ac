#include "programs/converter/qt_main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidgetItem>

#include "programs/qt/form_translate.h"
#include "programs/qt/qt_window.h"
#include "ui_main_window.h"

namespace vlx {

MainWindow::MainWindow() : form_(std::make_unique<Ui::MainWindow>()) {
  form_->setupUi(this);
  setAcceptDrops(true);
  // The menu commands work from every window of the program.
  for (QAction* action : {form_->actionOpen, form_->actionGetInfo, form_->actionPreferences, form_->actionQuit,
                          form_->actionHelp})
    action->setShortcutContext(Qt::ApplicationShortcut);
  form_->actionPreferences->setMenuRole(QAction::PreferencesRole);
  form_->actionQuit->setMenuRole(QAction::QuitRole);
  form_->actionAbout->setMenuRole(QAction::AboutRole);
}

MainWindow::~MainWindow() = default;

void MainWindow::addResult(const QString& source, const QString& output) {
  const QFileInfo in(source), out(output);
  auto* item = new QListWidgetItem(QStringLiteral("%1  →  %2").arg(in.fileName(), out.fileName()));
  // A tool tip takes markup: the path is escaped so that it shows as it is,
  // on one line as a plain tool tip would.
  item->setToolTip(QStringLiteral("<p style=\"white-space:pre\">") + output.toHtmlEscaped() + QStringLiteral("<br>") +
                   vlxTr("Double-click to open its folder.").toHtmlEscaped() + QStringLiteral("</p>"));
  item->setData(Qt::UserRole, output);
  form_->resultsList->addItem(item);
  form_->resultsList->scrollToItem(item);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!localFilesOf(event->mimeData()).empty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = localFilesOf(event->mimeData());
  if (files.empty()) return event->ignore();
  event->acceptProposedAction();
  if (onDrop) onDrop(files);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (onClose) onClose();
}

}  // namespace vlx
