/*
 * Assembles the converter's desktop front end and routes the user's actions into the converter's
 * controllers. QtFront owns the application backend, the widget factory, the workspace, the open
 * panel, the MainInterface built from them and the main window. The constructor wires menus,
 * buttons, drops and the info panel to the controllers, and routes each finished conversion into
 * the main window's result list. launch runs the converter's launching sequence with the launch
 * group, openFiles feeds later files through applicationOpenFile, and quit closes the auxiliary
 * windows before stopping the event loop.
 */
#include "programs/converter/qt_front.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "platform/localization.h"
#include "prefs/prefs.h"
#include "programs/qt/form_translate.h"
#include "programs/qt/qt_window.h"
#include "ui_main_window.h"
#include "vellix_config.h"


// The forms' images live in a resource of this static library; it must be
// registered by hand, since nothing else refers to it.
static void initVellixResources() { Q_INIT_RESOURCE(vellix); }

namespace vlx {
namespace {

// QFile::encodeName turns each name into the file system's local byte encoding, so these paths
// match the byte paths used everywhere else.
std::vector<std::string> localPaths(const QStringList& files) {
  std::vector<std::string> paths;
  for (const QString& file : files) paths.push_back(QFile::encodeName(file).toStdString());
  return paths;
}

}  // namespace

QtFront::Resources::Resources() { initVellixResources(); }

// ui is built from factory and pointers to app, workspace, openPanel and desktopServices. All of
// these are declared before ui, and resources before everything, so they exist and the form images
// are registered when its constructor runs.
QtFront::QtFront(Prefs& prefs) : ui(factory, Converter::Environment{&app, &workspace, &openPanel, &desktopServices}, prefs) {
  // Makes app the library's platform backend; the destructor clears it again.
  setPlatformBackend(&app);
  // Open… and Get Info… offer first the files Vellix reads: text files,
  // databases and the documents the document reader takes.
  std::vector<std::string> readable{"txt", "text", "pdb"};
  // The document types the application reports are appended after the fixed extensions, converted
  // from UTF-16 to UTF-8.
  for (const std::u16string& type : app.textDocumentTypes()) readable.push_back(utf16ToUtf8(type));
  openPanel.setReadableTypes(std::move(readable), localizedString("Text files, Vellix databases and documents"));
  connectInfoPanel();
  connectMenus();
  ui.converter.onConverted = [this](const std::string& source, const std::string& output) {
    // QFile::decodeName reverses encodeName, turning the converter's byte paths back into text for
    // the list.
    mainWindow.addResult(QFile::decodeName(source.c_str()), QFile::decodeName(output.c_str()));
  };
  // The conversion window cannot be stopped; it needs no close box.
  if (QWidget* w = widget(ui.convertWindow))
    w->setWindowFlags((w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
  // The Preferences window's Close button.
  if (QWidget* w = widget(ui.prefsWindow))
    if (auto* close = w->findChild<QAbstractButton*>(QStringLiteral("closeButton")))
      QObject::connect(close, &QAbstractButton::clicked, [this] { ui.prefsWindow->close(); });
}

QtFront::~QtFront() { setPlatformBackend(nullptr); }

void QtFront::connectInfoPanel() {
  // Relies on makeWindow having built the info window as a FormDialog.
  auto* panel = static_cast<FormDialog*>(widget(ui.infoWindow));
  // A utility window: it stays on screen beside the program's other windows.
  panel->setWindowFlag(Qt::Tool, true);
  panel->setAcceptDrops(true);
  // Wraps the dragged paths in the DraggingInfo the info panel's controller expects.
  auto drag = [](const std::vector<std::string>& files) {
    DraggingInfo info;
    info.hasFilenames = true;
    info.filenames = files;
    return info;
  };
  panel->onDragEnter = [this, drag](const std::vector<std::string>& files) {
    // The drag is accepted only when the controller answers with an operation other than None.
    return ui.infoPanel.draggingEntered(drag(files)) != DragOperation::None;
  };
  panel->onDrop = [this, drag](const std::vector<std::string>& files) {
    ui.infoPanel.performDragOperation(drag(files));
  };
}

void QtFront::connectMenus() {
  Ui::MainWindow& f = mainWindow.form();
  // The menu item and its button trigger the same controller call, with nullptr as the sender.
  QObject::connect(f.actionOpen, &QAction::triggered, [this] { ui.converter.open(nullptr); });
  QObject::connect(f.openButton, &QPushButton::clicked, [this] { ui.converter.open(nullptr); });
  QObject::connect(f.actionGetInfo, &QAction::triggered, [this] { ui.converter.getInfo(nullptr); });
  QObject::connect(f.getInfoButton, &QPushButton::clicked, [this] { ui.converter.getInfo(nullptr); });
  QObject::connect(f.actionPreferences, &QAction::triggered, [this] { showPreferences(); });
  QObject::connect(f.actionQuit, &QAction::triggered, [this] { quit(); });
  QObject::connect(f.actionHelp, &QAction::triggered, [this] { showHelp(); });
  QObject::connect(f.actionDonate, &QAction::triggered, [this] { ui.converter.donate(nullptr); });
  QObject::connect(f.actionAbout, &QAction::triggered, [this] { showAbout(); });
  // A converted file's folder opens in the file manager.
  QObject::connect(f.resultsList, &QListWidget::itemActivated, [this](QListWidgetItem* item) {
    // addResult stored the output path under Qt::UserRole; its folder is opened as a file URL.
    const QString folder = QFileInfo(item->data(Qt::UserRole).toString()).absolutePath();
    // A folder the workspace cannot open gives a beep, not a message.
    if (!workspace.openURL(QUrl::fromLocalFile(folder).toString().toStdString())) app.beep();
  });
  mainWindow.onDrop = [this](const std::vector<std::string>& files) { openFiles(files); };
  // Closing the main window quits the whole program, even when the info or preferences window is
  // still open.
  mainWindow.onClose = [this] { quit(); };
}

// The order is fixed: willFinishLaunching, each path, showing the window, then didFinishLaunching.
// With auto-quit on and two files the main window stays hidden; with no files it shows whatever
// the preference says. main calls this once, guarded by its launched flag.
void QtFront::launch(const std::vector<std::string>& paths) {
  Converter& converter = ui.converter;
  converter.applicationWillFinishLaunching();
  for (const std::string& path : paths) converter.applicationOpenFile(path);
  // Launched to convert files and quit afterwards, the program shows only
  // what the conversion needs.
  if (paths.empty() || !ui.prefs.doAutoQuit()) mainWindow.show();
  converter.applicationDidFinishLaunching();
}

// Unlike launch, this makes no launching calls and leaves the window as it is.
void QtFront::openFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) ui.converter.applicationOpenFile(path);
}

void QtFront::launch(const QStringList& files) { launch(localPaths(files)); }

void QtFront::openFiles(const QStringList& files) { openFiles(localPaths(files)); }

void QtFront::activate() {
  // Show, raise and activate together bring a hidden or buried window to the front and give it
  // focus.
  mainWindow.show();
  mainWindow.raise();
  mainWindow.activateWindow();
}

void QtFront::showPreferences() { ui.prefs.showWin(nullptr); }

void QtFront::showHelp() {
  QMessageBox box(QMessageBox::Information, vlxTr("Vellix Converter Help"), vlxTr("How to use Vellix Converter"),
                  QMessageBox::Close, &mainWindow);
  box.setObjectName(QStringLiteral("helpBox"));
  box.setInformativeText(vlxTr(
      "Drop text files or Vellix databases on the main window, or choose File > Open…. Each file is "
      "converted into the other format, as set in Preferences, and the new file is written beside the "
      "original with the target encoding in its name, for example Book (Win-CE).pdb.\n\n"
      "When Vellix Converter is not sure which encoding a text is in, it asks you. Choose the language "
      "group of your texts in Preferences so that it guesses well.\n\n"
      "To see what a file holds without converting it, drop it on the Info panel (File > Get Info…), or "
      "hold the Alt key while you drop or open it. The Info panel can also convert the file to a format "
      "and encoding you choose there."));
  box.setEscapeButton(QMessageBox::Close);
  // enterModal and leaveModal bracket exec, so calls queued with performAfterDelay0 wait until the
  // help box closes.
  app.enterModal();
  box.exec();
  app.leaveModal();
}

void QtFront::showAbout() {
  QMessageBox::about(&mainWindow, vlxTr("About Vellix Converter"),
                     vlxTr("Vellix Converter %1").arg(QStringLiteral(VELLIX_VERSION_STRING)) + QStringLiteral("\n\n") +
                         vlxTr("Converts between plain text files and Vellix e-text databases, in 46 encodings."));
}

void QtFront::quit() {
  // Windows close first, so their owners hear of it.
  for (Window* w : {ui.infoWindow, ui.prefsWindow}) w->close();
  // terminate calls QCoreApplication::quit, which makes qapp.exec return in main.
  app.terminate();
}

}  // namespace vlx
