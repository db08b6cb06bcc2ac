// Time from a D-Bus call of the service to the returned text, for a 1 MB
// compressed database: the first call (the bus starts vellix-service), then
// calls to the running service, against the library doing the same work
// (sample, guess, expand, convert) in this process. Best and median of ten.
//
// Run: build/bench/service_call_bench (it starts a private session bus for
// itself with dbus-run-session).
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusArgument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "encodings/conversion_table.h"
#include "encodings/enc_guesser.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"
#include "engine/sampling.h"
#include "tests/support/prose.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Elapsed wall time in milliseconds, as a fraction.
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// What the service does for one request, in this process.
size_t libraryRequest(const std::string& path) {
  // Results and errors of each step go unchecked here, since only the time of the work is wanted.
  FILE* doc = docOpenR(path.c_str());
  DatabaseHdrType db;
  DocHeaderType hdr;
  uint8_t sample[1024];
  uint32_t length = sizeof sample;
  uint32_t scanned = 0;
  docHeaders(doc, &db, &hdr);
  docSample(doc, &db, &hdr, sample, &length, &scanned);
  auto guesser = EncGuesser::initWithLangGroup(0, 2);
  const VLXEnc enc = guesser->encodingOfString(sample, length, scanned, nullptr);
  // A guess that is not positive falls back to 10 as the source encoding of the table.
  auto table = ConversionTable::conversionTableWithEncodingsSource(enc > 0 ? enc : 10, 169);
  std::u16string text;
  pdbDocConvert(doc, &db, &hdr, nullptr, &text, 0, table.get());
  docClose(doc);
  return text.size();
}

void report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  // The median is the element at size/2; of ten sorted values, that is the sixth smallest.
  std::printf("%-44s best %7.1f ms   median %7.1f ms\n", what, ms.front(), ms[ms.size() / 2]);
}

// Runs inside the private bus session that main starts; argv[2] is the temporary folder made by
// main.
int onBus(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const fs::path dir = argv[2];
  const std::string db = (dir / "book.pdb").string();
  {
    const std::string text = vlx::test::englishProse(1 << 20);
    auto table = ConversionTable::conversionTableWithEncodingsSource(10, 10);
    // fmemopen lets txtDocConvert read the prose from memory as if it were a file.
    FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    FILE* out = docOpenW(db.c_str());
    txtDocConvert(in, nullptr, "book", out, 1, table.get(), true, nullptr, nullptr);
    fclose(in);
    docClose(out);
  }
  std::printf("1 MB of English prose, compressed database of %ju bytes\n", static_cast<uintmax_t>(fs::file_size(db)));

  qDBusRegisterMetaType<QMap<QString, QString>>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusMessage update = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
  // Sets the environment of services the bus starts: a config folder inside the temporary folder,
  // and the offscreen Qt platform.
  update << QVariant::fromValue(QMap<QString, QString>{
      {QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((dir / "config").string())},
      {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
  bus.call(update);

  auto call = [&] {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.vellix.VellixService"),
                                                    QStringLiteral("/org/vellix/VellixService"),
                                                    QStringLiteral("org.vellix.VellixService"),
                                                    QStringLiteral("ConvertVellixToString"));
    m << QVariantMap{{QStringLiteral("filenames:pdb"), QStringList{QString::fromStdString(db)}}};
    const Clock::time_point start = Clock::now();
    // Blocks for up to 60 s, which covers the first call, when the bus still has to start the
    // service.
    const QDBusMessage reply = bus.call(m, QDBus::Block, 60000);
    const double ms = msSince(start);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      std::fprintf(stderr, "service_call_bench: %s\n", qPrintable(reply.errorMessage()));
      std::exit(1);
    }
    const QVariantMap pasteboard = qdbus_cast<QVariantMap>(reply.arguments().at(0));
    // A returned text shorter than 1 << 20 UTF-16 units counts as a failure; exit(1) ends the
    // child, and main passes that status on.
    if (pasteboard.value(QStringLiteral("text/plain;charset=utf-8")).toString().size() < (1 << 20)) {
      std::fprintf(stderr, "service_call_bench: short text\n");
      std::exit(1);
    }
    return ms;
  };
  // The first call is reported on its own, since its time includes starting the service.
  std::printf("%-44s %7.1f ms\n", "first call (the bus starts the service)", call());
  std::vector<double> warm, library;
  for (int i = 0; i < 10; ++i) warm.push_back(call());
  for (int i = 0; i < 10; ++i) {
    const Clock::time_point start = Clock::now();
    libraryRequest(db);
    library.push_back(msSince(start));
  }
  report("call to the running service", warm);
  report("the same work by the library in-process", library);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Entry point for the child: dbus-run-session runs this program again with --on-bus and the
  // folder.
  if (argc == 3 && std::string(argv[1]) == "--on-bus") return onBus(argc, argv);
  // mkdtemp replaces the X's in place, so tmpl then holds the new folder's path, which is passed
  // to the child.
  char tmpl[] = "/tmp/vellix-service-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  fs::create_directories(dir / "services");
  // The service file tells the bus which program to start for the name, with an idle timeout of
  // 30.
  std::ofstream(dir / "services" / "org.vellix.VellixService.service")
      << "[D-BUS Service]\nName=org.vellix.VellixService\nExec=" VELLIX_SERVICE_PROGRAM " --idle-timeout 30\n";
  // A session bus listening on a socket in /tmp, starting services only from the folder's services
  // directory, with a policy allowing any send and name ownership.
  std::ofstream(dir / "bus.conf")
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n"
      << "<servicedir>" << (dir / "services").string() << "</servicedir>\n"
      << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  const std::string config = "--config-file=" + (dir / "bus.conf").string();
  // The child must start this same program, so its path is read from /proc/self/exe.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("dbus-run-session", "dbus-run-session", config.c_str(), "--", self.c_str(), "--on-bus", tmpl,
           static_cast<char*>(nullptr));
    // If exec fails, _exit(127) ends the child without running the parent's cleanup.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  fs::remove_all(dir);
  // Passes on the child's exit status, or 1 when it did not exit normally, as when a signal killed
  // it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
