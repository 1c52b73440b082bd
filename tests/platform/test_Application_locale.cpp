// The decimal separator follows the regional settings, read again when the
// system announces that they changed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>

#include "model/NumericText.h"
#include "tests/platform/PlatformTest.h"

namespace {

struct LocaleCase {
  const char* locale;
  char32_t separator;
};

TEST(DecimalSeparator, IsReadAgainWhenTheSettingsChange) {
  const LocaleCase cases[] = {{"ru_RU.UTF-8", U','}, {"C", U'.'}, {"ru_RU.UTF-8", U','}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.locale);
    setenv("LC_ALL", row.locale, 1);
    QEvent notice(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &notice);
    EXPECT_EQ(DecimalSeparator(), row.separator);
  }
}

}  // namespace
