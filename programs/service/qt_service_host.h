// The service program on the desktop: its three services as methods of one
// D-Bus interface on the session bus, and the same services working on the
// desktop's clipboard for file managers and key bindings.
//
// Bus name and object: org.vellix.VellixService at /org/vellix/VellixService,
// interface org.vellix.VellixService. A pasteboard travels as a{sv}: each type
// ("text/plain;charset=utf-8", "filenames:pdb", "filenames:PDB") maps to its
// value (a string, or the list of file names). A failed service answers with
// the D-Bus error org.vellix.VellixService.Error carrying the localized text.
//
// Requests are served one at a time, in the order they came, even while a
// request waits in a Save or Open panel. The program quits after a while
// without requests, but never while the text it put on the clipboard is
// still there for others to paste.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/vlx_service.h"
#include "toolkit/pasteboard.h"

namespace vlx {

inline constexpr char kServiceName[] = "org.vellix.VellixService";
inline constexpr char kServicePath[] = "/org/vellix/VellixService";
inline constexpr char kServiceInterface[] = "org.vellix.VellixService";
inline constexpr char kServiceError[] = "org.vellix.VellixService.Error";

// A pasteboard as D-Bus carries it, and back. Values the pasteboard cannot
// hold are left out; list entries that are no strings stay in as numbers.
QVariantMap pasteboardToMap(const MemoryPasteboard& pboard);
MemoryPasteboard pasteboardFromMap(const QVariantMap& map);

// The text the service put on the desktop's clipboard, and whether it is
// still there: another program taking the clipboard ends that.
class ClipboardKeeper : public QObject {
  Q_OBJECT
 public:
  ClipboardKeeper();
  void put(const std::u16string& text);
  bool ownsClipboard() const { return owns_; }
  std::function<void()> onLost;

 private:
  bool owns_ = false;
  bool putting_ = false;
};

// What the selection services start from: the primary selection's text, or,
// where there is none, the clipboard's.
MemoryPasteboard selectionPasteboard();

class ServiceHost : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.vellix.VellixService")
  Q_CLASSINFO("D-Bus Introspection",
              "  <interface name=\"org.vellix.VellixService\">\n"
              "    <method name=\"ConvertVellixToString\">\n"
              "      <arg name=\"pasteboard\" type=\"a{sv}\" direction=\"in\"/>\n"
              "      <arg name=\"result\" type=\"a{sv}\" direction=\"out\"/>\n"
              "    </method>\n"
              "    <method name=\"ConvertStringToVellix\">\n"
              "      <arg name=\"pasteboard\" type=\"a{sv}\" direction=\"in\"/>\n"
              "      <arg name=\"result\" type=\"a{sv}\" direction=\"out\"/>\n"
              "    </method>\n"
              "    <method name=\"OpenAndConvertVellixToString\">\n"
              "      <arg name=\"pasteboard\" type=\"a{sv}\" direction=\"in\"/>\n"
              "      <arg name=\"result\" type=\"a{sv}\" direction=\"out\"/>\n"
              "    </method>\n"
              "    <method name=\"CopyTextOfDatabases\">\n"
              "      <arg name=\"paths\" type=\"as\" direction=\"in\"/>\n"
              "    </method>\n"
              "    <method name=\"ConvertSelectionToVellix\"/>\n"
              "    <method name=\"OpenDatabaseToClipboard\"/>\n"
              "  </interface>\n")
 public:
  // Serves `service`; quits the program after `idleSeconds` without a request
  // (0: never).
  ServiceHost(VLXService& service, int idleSeconds);

  // Offers the object on `bus` and takes the service's name there; false
  // when the name is another program's.
  bool registerOn(QDBusConnection bus);

  // The clipboard services, run in this process. The error text, or nothing.
  // `paths` are bytes, as the file system names the files.
  std::optional<QString> copyTextOfDatabases(const std::vector<std::string>& paths);
  std::optional<QString> convertSelectionToVellix();
  std::optional<QString> openDatabaseToClipboard();

  ClipboardKeeper& clipboard() { return keeper_; }
  // Called instead of quitting the program when the idle time is over.
  std::function<void()> onIdle;

 public Q_SLOTS:
  // The pasteboard services: the requester's pasteboard in, the pasteboard
  // after the service out.
  QVariantMap ConvertVellixToString(const QVariantMap& pasteboard);
  QVariantMap ConvertStringToVellix(const QVariantMap& pasteboard);
  QVariantMap OpenAndConvertVellixToString(const QVariantMap& pasteboard);
  // The clipboard services: database files (absolute paths, or file: URLs,
  // whose percent-encoding carries names that are not UTF-8) to text on the
  // clipboard; the selected text to a new database; a database chosen in an
  // Open panel to text on the clipboard.
  void CopyTextOfDatabases(const QStringList& paths);
  void ConvertSelectionToVellix();
  void OpenDatabaseToClipboard();

 private:
  // Marks a request in progress: the program does not quit meanwhile.
  class Busy {
   public:
    explicit Busy(ServiceHost& host);
    ~Busy();

   private:
    ServiceHost& host_;
    bool was_;
  };
  // One of the services, run on a pasteboard; an error text goes to its second argument.
  using PasteboardService = std::function<void(Pasteboard&, std::u16string*)>;
  // Runs `service` on `map` for the D-Bus call being handled (answered once it ran).
  void servePasteboard(PasteboardService service, const QVariantMap& map);
  // Answers the call being handled with what `work` gives: a reply's
  // arguments, or an error text.
  void serveCall(std::function<std::optional<QString>(QVariantList&)> work);
  // Runs `request` now, or after the requests before it.
  void enqueue(std::function<void()> request);
  void drain();
  void restartIdleTimer();
  void idle();
  // The text of the database request on `pboard` put on the clipboard.
  std::optional<QString> toClipboard(const PasteboardService& service, MemoryPasteboard pboard);

  VLXService& service_;
  ClipboardKeeper keeper_;
  QTimer idleTimer_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
};

}  // namespace vlx
