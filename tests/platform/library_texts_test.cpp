// A program that links libvellix and never makes "vellix" its text domain
// still shows the library's texts translated: the library looks them up in
// its own domain. Runs with LANGUAGE=cs and the build's catalogues bound.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstring>

#include "vellix.h"

namespace {

TEST(LibraryTexts, ComeFromTheLibrarysOwnDomain) {
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  bindtextdomain("vellix", VELLIX_TEST_LOCALEDIR);
  // The program's own domain stays the default one, which has no catalogue.
  ASSERT_STREQ(textdomain(nullptr), "messages");

  EXPECT_EQ(VLXEncName(VLXEncCannotGuess), u"nelze odhadnout");
  EXPECT_EQ(vlx::localizedString("Unknown error occurred."), u"Došlo k neznámé chybě.");
  // The program's own lookups are untouched.
  EXPECT_STREQ(gettext("cannot guess"), "cannot guess");
}

TEST(LibraryVersion, RunningLibraryMatchesTheHeaders) {
  EXPECT_EQ(VLXVersionNumber(), VELLIX_VERSION_NUMBER);
  EXPECT_STREQ(VLXVersionString(), VELLIX_VERSION_STRING);
  EXPECT_EQ(VELLIX_VERSION_NUMBER,
            VELLIX_VERSION_MAJOR * 10000 + VELLIX_VERSION_MINOR * 100 + VELLIX_VERSION_PATCH);
}

}  // namespace
