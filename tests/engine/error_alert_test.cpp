// The alerts that show engine error codes.
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "platform/localization.h"
#include "platform/ui.h"
#include "tests/support/headless_backend.h"

namespace {

// The headless backend records each alert in backend.alerts and answers it from
// backend.alertAnswers, so nothing is shown; TearDown installs nullptr again, which brings back
// the built-in backend for later tests.
class ErrorAlert : public ::testing::Test {
 protected:
  void SetUp() override { vlx::setPlatformBackend(&backend); }
  void TearDown() override { vlx::setPlatformBackend(nullptr); }
  vlx::HeadlessBackend backend;
};

// Codes -1 to -10 each have their own title, and only -2 adds a message; any other code, 0 and
// positive ones included, gets the generic title with the number in the message, so 7 gives "Error
// 7.".
TEST_F(ErrorAlert, ShowsTheTextOfEachCode) {
  struct Case {
    int code;
    const char16_t* title;
    const char16_t* message;
  };
  const Case cases[] = {
      {-1, u"Error opening file.", u""},
      {-2, u"This file isn't Vellix.", u"It might be another type of electronic text."},
      {-3, u"This file doesn't conform Palm recommendations.", u""},
      {-4, u"File is in unknown format or it may be damaged.", u""},
      {-5, u"Error reading file, file is probably damaged.", u""},
      {-6, u"Error writing file, disk may be full.", u""},
      {-7, u"Error allocating memory.", u""},
      {-8, u"Error converting characters.", u""},
      {-9, u"This software requires at least Mac OS X 10.2 in order to run.", u""},
      {-10, u"This text is too long for a Vellix database.", u""},
      {0, u"Unknown error occurred.", u"Error 0."},
      {-11, u"Unknown error occurred.", u"Error -11."},
      {7, u"Unknown error occurred.", u"Error 7."},
  };
  for (const Case& c : cases) {
    // One answer is queued before each alert; the panel's return value is that answer.
    backend.alertAnswers.push_back(1);
    EXPECT_EQ(VLXErrRunAlertPanel(c.code), 1);
    ASSERT_FALSE(backend.alerts.empty());
    const auto& alert = backend.alerts.back();
    EXPECT_EQ(alert.title, c.title) << c.code;
    EXPECT_EQ(alert.message, c.message) << c.code;
    // Every alert has the single button "OK" and neither an alternate nor an other button.
    EXPECT_EQ(alert.defaultButton, u"OK");
    EXPECT_FALSE(alert.hasAlternate);
    EXPECT_FALSE(alert.hasOther);
  }
}

// AlertFileScope objects nest: while the inner one lives, its path replaces the outer one's, the
// outer path comes back when it ends, and with no scope alive the message carries no path; a path
// comes first, then a blank line, then any message the code has.
TEST_F(ErrorAlert, NamesTheFileItIsAbout) {
  {
    vlx::AlertFileScope outer("/books/a.pdb");
    VLXErrRunAlertPanel(VLXErrNotDoc);
    {
      vlx::AlertFileScope inner("/books/b.txt");
      VLXErrRunAlertPanel(VLXErrOpen);
      VLXErrRunAlertPanel(-12);
    }
    VLXErrRunAlertPanel(VLXErrRead);
  }
  VLXErrRunAlertPanel(VLXErrRead);
  ASSERT_EQ(backend.alerts.size(), 5u);
  // The described title stays; the path leads the message.
  EXPECT_EQ(backend.alerts[0].title, u"This file isn't Vellix.");
  EXPECT_EQ(backend.alerts[0].message, u"/books/a.pdb\n\nIt might be another type of electronic text.");
  // A code with no message of its own shows the path alone.
  EXPECT_EQ(backend.alerts[1].title, u"Error opening file.");
  EXPECT_EQ(backend.alerts[1].message, u"/books/b.txt");
  EXPECT_EQ(backend.alerts[2].message, u"/books/b.txt\n\nError -12.");
  EXPECT_EQ(backend.alerts[3].message, u"/books/a.pdb");
  EXPECT_EQ(backend.alerts[4].message, u"");
  // After every scope has ended nothing stays registered, so a later alert names no file.
  EXPECT_EQ(vlx::AlertFileScope::current(), nullptr);
}

// The return value is the button the backend reports, here 0 instead of the 1 queued above.
TEST_F(ErrorAlert, ReturnsTheButtonChosen) {
  backend.alertAnswers.push_back(0);
  EXPECT_EQ(VLXErrRunAlertPanel(VLXErrRead), 0);
}

}  // namespace
