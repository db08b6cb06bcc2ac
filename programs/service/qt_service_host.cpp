/*
 * Serves the conversions over D-Bus and on the desktop clipboard. Pasteboards cross D-Bus as maps
 * through pasteboardToMap and pasteboardFromMap. Each D-Bus slot passes its work to serveCall,
 * which delays the reply and queues a closure that later sends the reply or the error. enqueue and
 * drain run those closures one at a time. Busy marks the host busy and stops the idle timer
 * meanwhile. When the timer fires, the program quits (or calls onIdle) only if no request runs and
 * ClipboardKeeper no longer owns the text it put on the clipboard.
 */
#include "programs/service/qt_service_host.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "platform/localization.h"
#include "platform/path_utils.h"
#include "programs/qt/qt_file_names.h"

namespace vlx {

namespace {

// A string entry stays a string. Any other entry becomes the integer it converts to, or 0 when it
// does not convert.
DefaultsValue listEntry(const QVariant& entry) {
  if (entry.metaType().id() == QMetaType::QString) return DefaultsValue(entry.toString().toStdString());
  bool isNumber = false;
  const qlonglong number = entry.toLongLong(&isNumber);
  return DefaultsValue(static_cast<int64_t>(isNumber ? number : 0));
}

// A value of the a{sv} map as a property list, when it is a list.
std::optional<DefaultsValue> propertyList(const QVariant& value) {
  // A value arrives as a string list, a variant list or an unconverted D-Bus array. Each shape is
  // flattened into entries before conversion.
  QVariantList entries;
  if (value.metaType().id() == QMetaType::QStringList) {
    for (const QString& s : value.toStringList()) entries << s;
  } else if (value.metaType().id() == QMetaType::QVariantList) {
    entries = value.toList();
  } else if (value.canConvert<QDBusArgument>()) {
    const QDBusArgument argument = value.value<QDBusArgument>();
    // A D-Bus value that is no array is no property list, and pasteboardFromMap then sets no value
    // for that type.
    if (argument.currentType() != QDBusArgument::ArrayType) return std::nullopt;
    argument.beginArray();
    while (!argument.atEnd()) {
      QVariant entry = argument.asVariant();
      // Entries of an av array arrive wrapped in QDBusVariant. Unwrapping them gives listEntry the
      // inner string or number.
      if (entry.canConvert<QDBusVariant>()) entry = entry.value<QDBusVariant>().variant();
      entries << entry;
    }
    argument.endArray();
  } else {
    return std::nullopt;
  }
  DefaultsArray list;
  for (const QVariant& entry : entries) list.push_back(listEntry(entry));
  return DefaultsValue(list);
}

}  // namespace

// Only string values and array property lists go into the map. Any other pasteboard value is left
// out.
QVariantMap pasteboardToMap(const MemoryPasteboard& pboard) {
  QVariantMap map;
  for (const auto& [type, value] : pboard.contents()) {
    const QString key = QString::fromStdString(type);
    if (const auto* string = std::get_if<std::u16string>(&value)) {
      map.insert(key, QString::fromStdU16String(*string));
    } else if (const auto* list = std::get_if<DefaultsValue>(&value); list && list->asArray()) {
      QStringList names;
      bool allStrings = true;
      QVariantList entries;
      for (const DefaultsValue& entry : *list->asArray()) {
        if (const std::string* name = entry.asString()) {
          names << QString::fromStdString(*name);
          entries << QString::fromStdString(*name);
        } else {
          allStrings = false;
          entries << QVariant::fromValue(QDBusVariant(static_cast<qlonglong>(integerOf(entry))));
        }
      }
      // A list of only strings goes as a string list, and a mixed list as a variant list with its
      // numbers wrapped. For example, ["a.pdb","b.pdb"] stays strings, while ["a.pdb",3] becomes
      // variants. An empty list counts as all strings.
      map.insert(key, allStrings ? QVariant(names) : QVariant(entries));
    }
  }
  return map;
}

MemoryPasteboard pasteboardFromMap(const QVariantMap& map) {
  MemoryPasteboard pboard;
  std::vector<std::string> types;
  // Every key is declared first, in the map's key order, and then the values are set. A key whose
  // value is neither a string nor a list stays declared without a value.
  for (auto it = map.begin(); it != map.end(); ++it) types.push_back(it.key().toStdString());
  pboard.declareTypes(types);
  for (auto it = map.begin(); it != map.end(); ++it) {
    const std::string type = it.key().toStdString();
    if (it.value().metaType().id() == QMetaType::QString)
      pboard.setString(it.value().toString().toStdU16String(), type);
    else if (std::optional<DefaultsValue> list = propertyList(it.value()))
      pboard.setPropertyList(*list, type);
  }
  return pboard;
}

ClipboardKeeper::ClipboardKeeper() {
  // Only the main clipboard counts, so selection changes are ignored. putting_ screens out changes
  // raised while put is setting the text. Clearing owns_ keeps onLost to one call per put.
  connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
    if (mode != QClipboard::Clipboard || putting_ || !owns_) return;
    owns_ = false;
    if (onLost) onLost();
  });
}

void ClipboardKeeper::put(const std::u16string& text) {
  putting_ = true;
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(text), QClipboard::Clipboard);
  putting_ = false;
  // Ownership begins only after putting_ clears, so only a later change ends it.
  owns_ = true;
}

MemoryPasteboard selectionPasteboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  QString text;
  // The primary selection is preferred where the platform has one. An empty selection falls back
  // to the clipboard's text.
  if (clipboard->supportsSelection()) text = clipboard->text(QClipboard::Selection);
  if (text.isEmpty()) {
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    // With no text anywhere the result is an empty pasteboard with no declared types.
    if (!data || !data->hasText()) return {};
    text = data->text();
  }
  MemoryPasteboard pboard;
  pboard.declareTypes({kStringPboardType});
  pboard.setString(text.toStdU16String(), kStringPboardType);
  return pboard;
}

ServiceHost::ServiceHost(VLXService& service, int idleSeconds) : service_(service) {
  // A child of the host, by name, so that one can see whether it runs.
  idleTimer_.setParent(this);
  idleTimer_.setObjectName(QStringLiteral("idleTimer"));
  idleTimer_.setSingleShot(true);
  idleTimer_.setInterval(idleSeconds * 1000);
  connect(&idleTimer_, &QTimer::timeout, this, &ServiceHost::idle);
  // Once another program takes the clipboard there is nothing left to keep, so the idle countdown
  // starts again.
  keeper_.onLost = [this] { restartIdleTimer(); };
  restartIdleTimer();
}

bool ServiceHost::registerOn(QDBusConnection bus) {
  if (!bus.isConnected()) return false;
  // The object is registered before the name, so the name is never offered without the object
  // behind it. When the name is taken, the object is withdrawn again.
  if (!bus.registerObject(QString::fromLatin1(kServicePath), this, QDBusConnection::ExportAllSlots)) return false;
  if (bus.registerService(QString::fromLatin1(kServiceName))) return true;
  bus.unregisterObject(QString::fromLatin1(kServicePath));
  return false;
}

void ServiceHost::restartIdleTimer() {
  // An interval of 0 means the timer never starts, so the program never quits for idleness.
  if (idleTimer_.interval() > 0) idleTimer_.start();
}

void ServiceHost::idle() {
  // Busy in a request, or keeping the clipboard's text: not yet.
  if (busy_ || keeper_.ownsClipboard()) return;
  if (onIdle)
    onIdle();
  else
    QCoreApplication::quit();
}

void ServiceHost::enqueue(std::function<void()> request) {
  queue_.push_back(std::move(request));
  // A waiting request keeps the program alive. The timer resumes when the outermost Busy ends.
  idleTimer_.stop();
  // A request that arrives while another waits in a panel waits its turn.
  if (!busy_) drain();
}

void ServiceHost::drain() {
  // One guard covers the whole loop. A request enqueued while another runs, for example during a
  // panel's event loop, sees busy_ set, so this loop picks it up instead of running it nested.
  const Busy busy(*this);
  while (!queue_.empty()) {
    std::function<void()> request = std::move(queue_.front());
    queue_.pop_front();
    request();
  }
}

// The previous state is saved so that nested guards restore it. Only the outermost guard restarts
// the idle timer when it ends.
ServiceHost::Busy::Busy(ServiceHost& host) : host_(host), was_(host.busy_) {
  host_.busy_ = true;
  host_.idleTimer_.stop();
}

ServiceHost::Busy::~Busy() {
  host_.busy_ = was_;
  if (!was_) host_.restartIdleTimer();
}

void ServiceHost::serveCall(std::function<std::optional<QString>(QVariantList&)> work) {
  // Outside a D-Bus call there is no message to answer, so the work is dropped.
  if (!calledFromDBus()) return;
  // The slot returns at once. The real reply is sent later by the queued closure, which holds
  // copies of the connection and the call message.
  setDelayedReply(true);
  enqueue([bus = connection(), call = message(), work = std::move(work)] {
    QVariantList arguments;
    const std::optional<QString> error = work(arguments);
    // On success the reply carries the arguments that work appended. On failure it carries the
    // service's error name and the error text.
    bus.send(error ? call.createErrorReply(QString::fromLatin1(kServiceError), *error)
                   : call.createReply(arguments));
  });
}

void ServiceHost::servePasteboard(PasteboardService service, const QVariantMap& map) {
  serveCall([service = std::move(service), map](QVariantList& reply) -> std::optional<QString> {
    MemoryPasteboard pboard = pasteboardFromMap(map);
    std::u16string error;
    service(pboard, &error);
    // A nonempty error text means the service failed, and the pasteboard is not returned.
    if (!error.empty()) return QString::fromStdU16String(error);
    reply << pasteboardToMap(pboard);
    return std::nullopt;
  });
}

QVariantMap ServiceHost::ConvertVellixToString(const QVariantMap& pasteboard) {
  servePasteboard([this](Pasteboard& pboard, std::u16string* error) { service_.convertVellixToString(pboard, {}, error); },
                  pasteboard);
  // The returned value is discarded because the reply is delayed.
  return {};
}

QVariantMap ServiceHost::ConvertStringToVellix(const QVariantMap& pasteboard) {
  servePasteboard([this](Pasteboard& pboard, std::u16string* error) { service_.convertStringToVellix(pboard, {}, error); },
                  pasteboard);
  return {};
}

QVariantMap ServiceHost::OpenAndConvertVellixToString(const QVariantMap& pasteboard) {
  servePasteboard([this](Pasteboard& pboard, std::u16string* error) { service_.openAndConvertVellixToString(pboard, {}, error); },
                  pasteboard);
  return {};
}

void ServiceHost::CopyTextOfDatabases(const QStringList& paths) {
  std::vector<std::string> files;
  for (const QString& path : paths) {
    // file: URLs go through localPathOfUrl and are dropped when it gives no path. Plain paths are
    // taken as their UTF-8 bytes.
    if (path.startsWith(QLatin1String("file:"))) {
      if (std::optional<std::string> file = localPathOfUrl(QUrl(path))) files.push_back(std::move(*file));
    } else {
      files.push_back(path.toUtf8().toStdString());
    }
  }
  serveCall([this, files](QVariantList&) { return copyTextOfDatabases(files); });
}

void ServiceHost::ConvertSelectionToVellix() {
  serveCall([this](QVariantList&) { return convertSelectionToVellix(); });
}

void ServiceHost::OpenDatabaseToClipboard() {
  serveCall([this](QVariantList&) { return openDatabaseToClipboard(); });
}

std::optional<QString> ServiceHost::toClipboard(const PasteboardService& service, MemoryPasteboard pboard) {
  // The guard also covers direct calls from main, where no drain loop is running.
  const Busy busy(*this);
  std::u16string error;
  service(pboard, &error);
  if (!error.empty()) return QString::fromStdU16String(error);
  // A cancelled panel leaves no string: the clipboard stays as it was.
  if (std::optional<std::u16string> text = pboard.stringForType(kStringPboardType)) keeper_.put(*text);
  return std::nullopt;
}

std::optional<QString> ServiceHost::copyTextOfDatabases(const std::vector<std::string>& paths) {
  // Each file under the type of its extension, as a file manager offers it.
  std::map<std::string, DefaultsArray> byType;
  for (const std::string& path : paths) {
    std::string file = path;
    const std::string suffix = pathExtension(file);
    // Only the extensions pdb and PDB count. For example, "a.pdb" and "b.PDB" go under two types
    // and "c.txt" is dropped. With no such file the pasteboard has no declared types.
    if (suffix == "pdb" || suffix == "PDB") byType[filenamePboardType(suffix)].emplace_back(std::move(file));
  }
  MemoryPasteboard pboard;
  std::vector<std::string> types;
  // std::map keeps the types sorted, so the same extensions always give the same declared order.
  for (const auto& [type, names] : byType) types.push_back(type);
  pboard.declareTypes(types);
  for (const auto& [type, names] : byType) pboard.setPropertyList(names, type);
  return toClipboard([this](Pasteboard& p, std::u16string* error) { service_.convertVellixToString(p, {}, error); },
                     std::move(pboard));
}

std::optional<QString> ServiceHost::convertSelectionToVellix() {
  // The converted selection becomes a new database. Nothing is put on the clipboard here.
  const Busy busy(*this);
  MemoryPasteboard pboard = selectionPasteboard();
  std::u16string error;
  service_.convertStringToVellix(pboard, {}, &error);
  if (!error.empty()) return QString::fromStdU16String(error);
  return std::nullopt;
}

std::optional<QString> ServiceHost::openDatabaseToClipboard() {
  // This starts from an empty pasteboard, so whatever the clipboard receives is the string the
  // service leaves on it.
  return toClipboard(
      [this](Pasteboard& p, std::u16string* error) { service_.openAndConvertVellixToString(p, {}, error); }, {});
}

}  // namespace vlx
