#include "programs/qt/qt_application.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "programs/qt/qt_window.h"

namespace vlx {
namespace {

class QtModalSession : public ModalSession {
 public:
  explicit QtModalSession(QWidget* window) : window(window) {}
  QPointer<QWidget> window;
};

QString q(const std::u16string& text) { return QString::fromStdU16String(text); }

// Message boxes size themselves to their shortest line; a path in the
// message then wraps at every few characters. A minimum width keeps it
// readable (in device-independent pixels, so it follows the scale).
void widen(QMessageBox& box) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(380, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Titles and messages name files and folders and quote what the user typed:
// they are shown as they are, never read as markup ("<b>Notes</b>.txt").
void showPlainText(QMessageBox& box) {
  box.setTextFormat(Qt::PlainText);
  for (QLabel* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

}  // namespace

QtApplication::QtApplication() = default;
QtApplication::~QtApplication() = default;

int QtApplication::runAlertPanel(const std::u16string& title, const std::u16string& message,
                                 const std::u16string& defaultButton, const std::u16string* alternateButton,
                                 const std::u16string* otherButton) {
  return runAlert(title, message, defaultButton, alternateButton, otherButton, true);
}

int QtApplication::runChoicePanel(const std::u16string& title, const std::u16string& message,
                                  const std::u16string& defaultButton, const std::u16string& alternateButton) {
  return runAlert(title, message, defaultButton, &alternateButton, nullptr, false);
}

int QtApplication::runAlert(const std::u16string& title, const std::u16string& message,
                            const std::u16string& defaultButton, const std::u16string* alternateButton,
                            const std::u16string* otherButton, bool alternateCancels) {
  QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), q(title));
  box.setObjectName(QStringLiteral("alertPanel"));
  box.setInformativeText(q(message));
  showPlainText(box);
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* defaultB = box.addButton(q(defaultButton), QMessageBox::AcceptRole);
  // A cancelling alternate button rejects; one that acts too is a second
  // accepting button, which the box never takes for Escape.
  QPushButton* alternateB =
      alternateButton
          ? box.addButton(q(*alternateButton), alternateCancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole)
          : nullptr;
  QPushButton* otherB = otherButton ? box.addButton(q(*otherButton), QMessageBox::ActionRole) : nullptr;
  box.setDefaultButton(defaultB);
  // Escape (and the close box) answer with the cancelling alternate button,
  // or the default one when alone; an alert whose buttons all act has no
  // answer for them.
  if (alternateCancels) box.setEscapeButton(alternateB ? alternateB : defaultB);
  widen(box);
  enterModal();
  QTimer::singleShot(0, &box, [this, &box] { announce(&box); });
  box.exec();
  leaveModal();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == otherB && otherB) return -1;
  if (clicked == alternateB && alternateB) return 0;
  if (clicked == defaultB) return 1;
  return alternateB && alternateCancels ? 0 : 1;
}

int QtApplication::runModalSession(ModalSession* session) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  auto* s = static_cast<QtModalSession*>(session);
  if (onSessionTurn && s && s->window) onSessionTurn(s->window);
  return 0;
}

void QtApplication::performAfterDelay0(std::function<void()> call) {
  pending_.push_back(std::move(call));
  scheduleDrain();
}

void QtApplication::scheduleDrain() {
  if (drainScheduled_ || pending_.empty()) return;
  drainScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    drainScheduled_ = false;
    drain();
  });
}

void QtApplication::drain() {
  // Inside a modal loop the call waits; leaveModal schedules it again.
  while (!pending_.empty() && modalDepth_ == 0) {
    std::function<void()> call = std::move(pending_.front());
    pending_.pop_front();
    call();
  }
}

void QtApplication::leaveModal() {
  if (modalDepth_ > 0) --modalDepth_;
  if (modalDepth_ == 0) scheduleDrain();
}

void QtApplication::announce(QWidget* modal) {
  if (onModalShown && modal && modal->isVisible()) onModalShown(modal);
}

int QtApplication::runModalForWindow(Window& window) {
  QWidget* widget = qtWidget(window);
  ModalRun run{nullptr, 0};
  QEventLoop loop;
  run.loop = &loop;
  runs_.push_back(&run);
  widget->hide();
  widget->setWindowModality(Qt::ApplicationModal);
  widget->show();
  widget->raise();
  widget->activateWindow();
  enterModal();
  QTimer::singleShot(0, widget, [this, widget] { announce(widget); });
  loop.exec();
  runs_.pop_back();
  widget->hide();
  widget->setWindowModality(Qt::NonModal);
  leaveModal();
  return run.code;
}

void QtApplication::stopModalWithCode(int code) {
  if (runs_.empty()) return;
  runs_.back()->code = code;
  runs_.back()->loop->exit(0);
}

ModalSession* QtApplication::beginModalSessionForWindow(Window& window) {
  QWidget* widget = qtWidget(window);
  widget->hide();
  widget->setWindowModality(Qt::ApplicationModal);
  QtWindow& qtw = static_cast<QtWindow&>(window);
  qtw.center();
  widget->show();
  widget->raise();
  enterModal();
  return new QtModalSession(widget);
}

void QtApplication::endModalSession(ModalSession* session) {
  auto* s = static_cast<QtModalSession*>(session);
  // Hidden before its modality changes: the toolkit forgets a modal window
  // only when it hides as one.
  if (s && s->window) {
    s->window->hide();
    s->window->setWindowModality(Qt::NonModal);
  }
  delete s;
  leaveModal();
}

void QtApplication::beginSheet(Window& sheet, Window& window) {
  QWidget* child = qtWidget(sheet);
  QWidget* parent = qtWidget(window);
  child->hide();
  child->setParent(parent, Qt::Sheet);
  child->setWindowModality(Qt::WindowModal);
  child->adjustSize();
  // Centred over the top of its window, where a sheet comes down from.
  const QRect frame = parent->frameGeometry();
  child->move(frame.x() + (frame.width() - child->width()) / 2, frame.y() + 40);
  child->show();
  child->raise();
  child->activateWindow();
}

void QtApplication::endSheet(Window& sheet) { qtWidget(sheet)->hide(); }

void QtApplication::beginAlertSheet(const std::u16string& title, const std::u16string& message,
                                    const std::u16string& button, Window& window) {
  auto* box = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), q(title),
                              QMessageBox::NoButton, qtWidget(window), Qt::Sheet);
  box->setObjectName(QStringLiteral("alertSheet"));
  box->setInformativeText(q(message));
  showPlainText(*box);
  QPushButton* ok = box->addButton(q(button), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  widen(*box);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->open();
  QTimer::singleShot(0, box, [this, box] { announce(box); });
}

void QtApplication::terminate() { QCoreApplication::quit(); }

uint32_t QtApplication::currentModifierFlags() {
  if (modifierFlagsOverride) return *modifierFlagsOverride;
  return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) ? kOptionKeyMask : 0;
}

void QtApplication::beep() { QApplication::beep(); }

}  // namespace vlx
