// The program's main window: the place to drop files to convert, the list
// of files converted in this run, and the menus (File: Open…, Get Info…,
// Preferences…, Quit; Help). Closing it quits the program.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class MainWindow;
}

namespace vlx {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;
  Ui::MainWindow& form() { return *form_; }

  // Files dropped on the window (their paths, as bytes).
  std::function<void(const std::vector<std::string>&)> onDrop;
  // The user closes the window.
  std::function<void()> onClose;

  // Adds a converted file to the list: the source and the new file.
  void addResult(const QString& source, const QString& output);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::MainWindow> form_;
};

}  // namespace vlx
