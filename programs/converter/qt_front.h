// The desktop front end put together: the application object, the widget
// factory, the converter's interface from the .ui forms, the main window with
// its menus, and the launch of the program with the files it was given.
#pragma once

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/main_interface.h"
#include "programs/converter/qt_factory.h"
#include "programs/converter/qt_main_window.h"
#include "programs/qt/qt_application.h"
#include "programs/qt/qt_open_panel.h"
#include "programs/qt/qt_window.h"
#include "toolkit/desktop_services.h"
#include "toolkit/desktop_workspace.h"

class Prefs;

namespace vlx {

class QtFront {
 public:
  // `prefs` must have run init(). Installs the library backend.
  explicit QtFront(Prefs& prefs);
  ~QtFront();
  QtFront(const QtFront&) = delete;
  QtFront& operator=(const QtFront&) = delete;

  // The launch: the files given at launch (their paths, as bytes) form the
  // launch group; the main window shows unless the program will quit after
  // converting them; the welcome panel runs at the first launch.
  void launch(const std::vector<std::string>& paths);
  // Files handed over while the program runs (dropped on the main window,
  // or opened from the desktop): they join the pending file group.
  void openFiles(const std::vector<std::string>& paths);
  // The same for paths that are text (encoded as the file system's names).
  void launch(const QStringList& files);
  void openFiles(const QStringList& files);
  // Brings the main window to the front.
  void activate();
  // The menu commands.
  void showPreferences();
  void showHelp();
  void showAbout();
  void quit();

  // Registers the images of the forms; first, before any form is made.
  struct Resources {
    Resources();
  } resources;
  QtApplication app;
  QtWidgetFactory factory;
  DesktopWorkspace workspace;
  XdgDesktopServices desktopServices;
  QtOpenPanel openPanel{&app};
  MainInterface ui;
  MainWindow mainWindow;

  QWidget* widget(Window* window) { return window ? qtWidget(*window) : nullptr; }

 private:
  void connectInfoPanel();
  void connectMenus();
};

}  // namespace vlx
