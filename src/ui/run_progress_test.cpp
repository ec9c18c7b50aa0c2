/*
 * Checks the status row, the title and the percentage through a two-firm run, and an office with
 * no bytes.
 */
#include "ui/run_progress.h"

#include <gtest/gtest.h>

#include "support/ui_world.h"

namespace qz {
namespace {

TEST(RunProgressTest, ShowsFirmNumberAndShareOnTheStatusRowAndInTheTitle) {
  UiWorld w;
  w.screen().SetTitle("qzTarvo - Konwerter 2018-2019");
  RunProgress p(w.ui);
  p.Begin(3, 1000);
  EXPECT_EQ(w.Row(25), std::string(80, ' '));  // nothing before the first firm
  p.BeginFirm(1, 600, 5000);
  EXPECT_TRUE(w.Row(25).starts_with(" Firma 1 / 3 │ 0% danych │ Esc - przerwij ")) << w.Row(25);
  EXPECT_EQ(w.screen().AttrAt(1, 25), w.ui.colours()[10]);
  // 5300 - 5000 = 300 bytes of a 600-byte firm; 300 * 100 / 1000 = 30%.
  p.Update(5300);
  EXPECT_EQ(p.Percent(), 30);
  EXPECT_EQ(w.screen().title(), "qzTarvo - Konwerter 2018-2019 - firma 1 / 3, 30%");
  // 4000 bytes have been seen, but the count is capped at the firm's 600, giving 60%.
  p.Update(9000);  // a source read twice never counts for more than the firm
  EXPECT_EQ(p.Percent(), 60);
  p.EndFirm();
  p.BeginFirm(2, 400, 9000);
  EXPECT_EQ(p.Percent(), 60);
  w.screen().Write(1, 25, std::string(80, ' '), 7);  // a clear of the whole screen
  // Gives (600 + 100) * 100 / 1000 = 70%. The row was blanked, so its text differs and Draw writes
  // it again.
  p.Update(9100);
  EXPECT_TRUE(w.Row(25).starts_with(" Firma 2 / 3 │ 70% danych ")) << w.Row(25);
  p.EndFirm();
  EXPECT_EQ(p.Percent(), 100);
  p.End();
  EXPECT_EQ(w.screen().title(), "qzTarvo - Konwerter 2018-2019");
  EXPECT_EQ(w.Row(25), std::string(80, ' '));
  EXPECT_FALSE(p.active());
}

TEST(RunProgressTest, AnOfficeWithoutBytesCountsByFirms) {
  UiWorld w;
  RunProgress p(w.ui);
  p.Begin(2, 0);
  EXPECT_EQ(p.Percent(), 0);
  p.BeginFirm(1, 0, 0);
  // With total bytes 0, the share is 100% once a firm number is set.
  EXPECT_EQ(p.Percent(), 100);
}

}  // namespace
}  // namespace qz
