// Test helpers for the programs on a private session bus: the environment the
// bus gives the programs it starts, and small databases to hand them.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <QString>
#include <string>

#include <gtest/gtest.h>

#include "encodings/conversion_table.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"

namespace vlx::testing {

// Programs the bus starts get the bus's environment: this test's settings
// and data folders, and the offscreen display.
inline void passEnvironmentToBus() {
  qDBusRegisterMetaType<QMap<QString, QString>>();
  QDBusMessage update = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
  update << QVariant::fromValue(QMap<QString, QString>{
      {QStringLiteral("XDG_CONFIG_HOME"), QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))},
      {QStringLiteral("HOME"), QString::fromLocal8Bit(qgetenv("HOME"))},
      {QStringLiteral("XDG_DATA_HOME"), QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))},
      {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
  QDBusConnection::sessionBus().call(update);
}

// A database at `path` holding the ASCII `text`, compressed or not.
inline void writeDatabase(const std::string& path, const std::string& text, bool compress) {
  FILE* out = docOpenW(path.c_str());
  auto table = ConversionTable::conversionTableWithEncodingsSource(VLXEncFiltered, VLXEncWinWestern);
  const std::u16string utf16(text.begin(), text.end());
  EXPECT_EQ(txtDocConvert(nullptr, &utf16, "t", out, VLXTypeDatabase, table.get(), compress, nullptr, nullptr), 0);
  docClose(out);
}

}  // namespace vlx::testing
