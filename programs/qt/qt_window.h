// Windows of the desktop front end. Every window of the interface is a
// FormDialog laid out by a .ui form; QtWindow adapts it (or the main window)
// to the toolkit-free Window interface.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/widgets.h"

class QMimeData;

namespace vlx {

// A dialog that hands Escape, its close box and file drags to its owner.
class FormDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  // Escape or the close box; without it the dialog just hides.
  std::function<void()> onCancel;
  // Files dragged over the dialog (their paths, as bytes): whether it takes
  // them; and dropped.
  std::function<bool(const std::vector<std::string>&)> onDragEnter;
  std::function<void(const std::vector<std::string>&)> onDrop;

 protected:
  void reject() override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// The local paths of the files a drag carries, as bytes; empty when it
// carries none.
std::vector<std::string> localFilesOf(const QMimeData* data);

class QtWindow : public Window {
 public:
  // Takes ownership of `widget`.
  explicit QtWindow(QWidget* widget);
  ~QtWindow() override;
  std::u16string title() const override;
  void setTitle(const std::u16string& title) override;
  void makeKeyAndOrderFront() override;
  void close() override;
  bool isVisible() const override;
  void center() override;
  void setHidesOnDeactivate(bool flag) override;
  bool hidesOnDeactivate() const override { return hidesOnDeactivate_; }

  QWidget* widget() const { return widget_; }

 private:
  // Guarded: a sheet is deleted with the window it was last attached to.
  QPointer<QWidget> widget_;
  bool hidesOnDeactivate_ = true;
};

// The Qt widget of a window of this front end.
QWidget* qtWidget(Window& window);

}  // namespace vlx
