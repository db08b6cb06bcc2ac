/*
 * Makes the program a single instance on the D-Bus session bus. start serves an ApplicationAdaptor
 * at the application path, then asks for the application id without queueing or replacement. If it
 * owns the name, the process is Primary, and the adaptor relays later Activate, Open and
 * ActivateAction calls to the instance's callbacks. If not, it withdraws its object and forwards
 * its files (or a bare activation) to the owner with a blocking call. A missing bus or a failed
 * call leaves the process Alone.
 */
#include "programs/converter/qt_single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

#include "programs/qt/qt_file_names.h"

namespace vlx {

SingleInstance::Role SingleInstance::start(const std::vector<std::string>& files) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus the program simply runs by itself.
  if (!bus.isConnected()) return Role::Alone;
  // The object is served before the name is owned, so that a call arriving
  // right after the name is taken finds it.
  auto* adaptor = new ApplicationAdaptor(this);
  const bool served = bus.registerObject(QString::fromLatin1(kApplicationPath), adaptor,
                                         QDBusConnection::ExportAllSlots);
  QDBusConnectionInterface* busInterface = bus.interface();
  if (served && busInterface != nullptr) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = busInterface->registerService(
        QString::fromLatin1(kApplicationId), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // Any other reply, such as the name already being owned or an error, falls through to
    // forwarding. DontQueueService makes the request fail at once instead of waiting in line for
    // the name.
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) return Role::Primary;
  }
  // Undone so that a forwarding process serves nothing at the application path.
  bus.unregisterObject(QString::fromLatin1(kApplicationPath));
  delete adaptor;

  QDBusMessage call;
  const QString service = QString::fromLatin1(kApplicationId), path = QString::fromLatin1(kApplicationPath);
  const QString iface = QStringLiteral("org.freedesktop.Application");
  if (files.empty()) {
    call = QDBusMessage::createMethodCall(service, path, iface, QStringLiteral("Activate"));
    // The interface's methods end in a platform-data dictionary, sent empty here.
    call << QVariantMap();
  } else {
    QStringList uris;
    for (const std::string& file : files) uris << fileUrlOfPath(file);
    call = QDBusMessage::createMethodCall(service, path, iface, QStringLiteral("Open"));
    call << uris << QVariantMap();
  }
  // Blocks for up to 10000 ms. An error or a timeout gives Alone, so this process then goes on and
  // runs by itself.
  const QDBusMessage answer = bus.call(call, QDBus::Block, 10000);
  return answer.type() == QDBusMessage::ReplyMessage ? Role::Forwarded : Role::Alone;
}

void ApplicationAdaptor::Activate(const QVariantMap&) {
  if (instance_->onActivate) instance_->onActivate();
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&) {
  std::vector<std::string> paths;
  for (const QString& uri : uris) {
    // Plain paths are taken as they are (a D-Bus string is UTF-8); other
    // URLs have no file to convert.
    if (uri.startsWith(u'/'))
      paths.push_back(uri.toUtf8().toStdString());
    else if (std::optional<std::string> path = localPathOfUrl(QUrl(uri)))
      paths.push_back(std::move(*path));
  }
  // An Open that yields no usable local path is dropped without calling onOpen.
  if (!paths.empty() && instance_->onOpen) instance_->onOpen(paths);
}

void ApplicationAdaptor::ActivateAction(const QString& actionName, const QVariantList&, const QVariantMap&) {
  if (instance_->onAction) instance_->onAction(actionName);
}

}  // namespace vlx
