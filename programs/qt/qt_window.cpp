/*
 * Connects the front end's dialogs and windows to their owners. A FormDialog passes cancelling and
 * file drags to optional callbacks, and localFilesOf turns a drag's URLs into local paths for both
 * drag handlers. QtWindow carries out the Window operations on the widget it owns. A drag is
 * accepted on entering only when onDragEnter agrees. A drop is accepted only when it carries at
 * least one local file and onDrop is set.
 */
#include "programs/qt/qt_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

#include "programs/qt/qt_file_names.h"

namespace vlx {

void FormDialog::reject() {
  // Without a callback the dialog rejects as usual and hides. With one, the owner decides whether
  // it closes.
  if (onCancel)
    onCancel();
  else
    QDialog::reject();
}

std::vector<std::string> localFilesOf(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (std::optional<std::string> path = localPathOfUrl(url)) files.push_back(std::move(*path));
  return files;
}

void FormDialog::dragEnterEvent(QDragEnterEvent* event) {
  const std::vector<std::string> files = localFilesOf(event->mimeData());
  if (!files.empty() && onDragEnter && onDragEnter(files))
    event->acceptProposedAction();
  else
    event->ignore();
}

void FormDialog::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = localFilesOf(event->mimeData());
  // The drop is accepted before the callback runs, so the drag source sees success even if onDrop
  // then refuses the files.
  if (files.empty() || !onDrop) return event->ignore();
  event->acceptProposedAction();
  onDrop(files);
}

QtWindow::QtWindow(QWidget* widget) : widget_(widget) {}

QtWindow::~QtWindow() { delete widget_; }

std::u16string QtWindow::title() const { return widget_->windowTitle().toStdU16String(); }

void QtWindow::setTitle(const std::u16string& title) { widget_->setWindowTitle(QString::fromStdU16String(title)); }

void QtWindow::makeKeyAndOrderFront() {
  widget_->show();
  widget_->raise();
  widget_->activateWindow();
}

void QtWindow::close() {
  // Closing a hidden window does nothing, so onWillClose fires at most once per showing.
  if (!widget_->isVisible()) return;
  if (onWillClose) onWillClose();
  widget_->hide();
}

bool QtWindow::isVisible() const { return widget_->isVisible(); }


void QtWindow::center() {
  // Sizing first makes the frame geometry used for centering match the window's final size.
  widget_->adjustSize();
  QScreen* screen = widget_->screen() ? widget_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = widget_->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  widget_->move(frame.topLeft());
}

void QtWindow::setHidesOnDeactivate(bool flag) {
  hidesOnDeactivate_ = flag;
  // Only matters where the toolkit hides utility windows of inactive programs.
  widget_->setAttribute(Qt::WA_MacAlwaysShowToolWindow, !flag);
}

QWidget* qtWidget(Window& window) { return static_cast<QtWindow&>(window).widget(); }

}  // namespace vlx
