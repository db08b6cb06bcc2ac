// The program as a single instance on the session bus, under the application
// id org.vellix.VellixConverter with the freedesktop org.freedesktop.Application
// interface: the first instance owns the name and takes the files later
// instances (or the desktop, through D-Bus activation) hand it with Open.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <string>
#include <vector>

namespace vlx {

inline constexpr char kApplicationId[] = "org.vellix.VellixConverter";
inline constexpr char kApplicationPath[] = "/org/vellix/VellixConverter";

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Role {
    Primary,    // this process owns the name and serves it
    Forwarded,  // another instance runs and was handed the files
    Alone,      // no session bus (or no answer): the program runs on its own
  };
  // Claims the application id; when another instance owns it, hands it
  // `files` (absolute paths, as bytes) with Open, as file: URLs that keep
  // every byte of their names, or activates it when there are none.
  Role start(const std::vector<std::string>& files);

  // Paths (as bytes) handed over by Open; activation; actions ("quit",
  // "preferences").
  std::function<void(const std::vector<std::string>&)> onOpen;
  std::function<void()> onActivate;
  std::function<void(const QString&)> onAction;
};

// The org.freedesktop.Application interface of the instance.
class ApplicationAdaptor : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
 public:
  explicit ApplicationAdaptor(SingleInstance* instance) : QObject(instance), instance_(instance) {}

 public Q_SLOTS:
  void Activate(const QVariantMap& platformData);
  void Open(const QStringList& uris, const QVariantMap& platformData);
  void ActivateAction(const QString& actionName, const QVariantList& parameter, const QVariantMap& platformData);

 private:
  SingleInstance* instance_;
};

}  // namespace vlx
