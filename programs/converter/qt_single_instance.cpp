#include "programs/converter/qt_single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

namespace vlx {

SingleInstance::Role SingleInstance::start(const QStringList& files) {
  QDBusConnection bus = QDBusConnection::sessionBus();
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
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) return Role::Primary;
  }
  bus.unregisterObject(QString::fromLatin1(kApplicationPath));
  delete adaptor;

  QDBusMessage call;
  const QString service = QString::fromLatin1(kApplicationId), path = QString::fromLatin1(kApplicationPath);
  const QString iface = QStringLiteral("org.freedesktop.Application");
  if (files.isEmpty()) {
    call = QDBusMessage::createMethodCall(service, path, iface, QStringLiteral("Activate"));
    call << QVariantMap();
  } else {
    QStringList uris;
    for (const QString& file : files) uris << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    call = QDBusMessage::createMethodCall(service, path, iface, QStringLiteral("Open"));
    call << uris << QVariantMap();
  }
  const QDBusMessage answer = bus.call(call, QDBus::Block, 10000);
  return answer.type() == QDBusMessage::ReplyMessage ? Role::Forwarded : Role::Alone;
}

void ApplicationAdaptor::Activate(const QVariantMap&) {
  if (instance_->onActivate) instance_->onActivate();
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&) {
  QStringList paths;
  for (const QString& uri : uris) {
    const QUrl url(uri);
    // Plain paths are taken as they are; other URLs have no file to convert.
    if (url.isLocalFile())
      paths << url.toLocalFile();
    else if (url.scheme().isEmpty() && uri.startsWith(u'/'))
      paths << uri;
  }
  if (!paths.isEmpty() && instance_->onOpen) instance_->onOpen(paths);
}

void ApplicationAdaptor::ActivateAction(const QString& actionName, const QVariantList&, const QVariantMap&) {
  if (instance_->onAction) instance_->onAction(actionName);
}

}  // namespace vlx
