// The windows follow the desktop: the palette (light or dark) and the font size it sets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPalette>

#include "gui/WizardFixture.h"

namespace tessary::test {
namespace {

// Sets the application's palette or font for one test and puts the old one back.
class DesktopLook : public WizardTest {
 protected:
  // Puts the palette and font back before the base fixture's own teardown runs, so the next test
  // starts with the look this one found.
  void TearDown() override {
    QApplication::setPalette(palette_);
    QApplication::setFont(font_);
    WizardTest::TearDown();
  }
  // Both values are captured when the fixture is constructed, before the test body changes
  // anything.
  const QPalette palette_ = QApplication::palette();
  const QFont font_ = QApplication::font();
};

// Only six roles are set; the rest keep QPalette's defaults.
QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 45));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Button, QColor(55, 55, 55));
  dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  return dark;
}

TEST_F(DesktopLook, TheHeaderIsReadableInADarkTheme) {
  QApplication::setPalette(DarkPalette());
  WizardDialog w(host_, dialogs_);
  w.show();
  auto* band = Find<QFrame>(w, "HeaderBand");
  auto* header = Find<QLabel>(w, "lblHeader");
  // Samples a pixel just inside the band's corner from a rendering of it, so the check is on the
  // colour actually painted, not on a palette setting.
  const QColor background = band->grab().toImage().pixelColor(2, 2);
  const QColor text = header->palette().color(header->foregroundRole());
  EXPECT_EQ(background, DarkPalette().color(QPalette::Base)) << "the band takes the palette's colours";
  // Lightness runs from 0 to 255. With Base (30, 30, 30) and Text (230, 230, 230) the gap is about
  // 200, well over half the range.
  EXPECT_GT(std::abs(text.lightness() - background.lightness()), 128) << "the header text stands out";
}

TEST_F(DesktopLook, TheWindowGrowsWithALargerFont) {
  QFont large = QApplication::font();
  // Doubles the current size, so 9 points becomes 18.
  large.setPointSizeF(large.pointSizeF() * 2);
  QApplication::setFont(large);
  WizardDialog w(host_, dialogs_);
  w.show();
  // The layout's minimum is computed under the larger font.
  const QSize needed = w.layout()->minimumSize();
  EXPECT_GE(w.width(), needed.width()) << "everything fits when the window opens";
  EXPECT_GE(w.height(), needed.height());
  // QWIDGETSIZE_MAX in both directions means no maximum has been set.
  EXPECT_EQ(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "the user may make it larger";
  const QSize before = w.size();
  w.resize(before + QSize(200, 150));
  EXPECT_EQ(w.size(), before + QSize(200, 150));
}

}  // namespace
}  // namespace tessary::test
