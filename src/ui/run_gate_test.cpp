#include "ui/run_gate.h"

#include <gtest/gtest.h>

#include "support/ui_world.h"
#include "ui/run_progress.h"

namespace qz {
namespace {

struct GateWorld {
  GateWorld() {
    progress.Begin(2, 100);
    progress.BeginFirm(1, 50, 0);
    gate.Open();
  }
  UiWorld w;
  RunProgress progress{w.ui};
  RunGate gate{w.ui, progress};
};

TEST(RunGateTest, EscOrCtrlCAskAndYesStops) {
  for (const char* stop : {"Esc", "Ctrl+C"}) {
    SCOPED_TRACE(stop);
    GateWorld g;
    g.w.console.TypeAhead(std::string("\"x\" ") + stop + " \"y\"");
    g.w.console.Type("T");
    EXPECT_THROW(g.gate.Pass(10), RunStopped);
    // The screen when the answer was read shows the question.
    EXPECT_NE(g.w.console.frames.back().Dump().find("Przerwać konwersję?"), std::string::npos);
    EXPECT_EQ(g.w.console.pending(), 0u);
  }
}

TEST(RunGateTest, NoGoesOnAndOtherKeysAreDropped) {
  GateWorld g;
  g.w.console.TypeAhead("Esc");
  g.w.console.Type("N");
  g.gate.Pass(20);  // the box, answered "Nie"
  EXPECT_EQ(g.progress.Percent(), 20);
  g.w.console.TypeAhead("\"t\" Enter F5");
  g.gate.Pass(30);  // typed while the run works: no meaning
  EXPECT_EQ(g.w.console.pending(), 0u);
  EXPECT_TRUE(g.w.Row(25).starts_with(" Firma 1 / 2 │ 30% danych ")) << g.w.Row(25);
}

TEST(RunGateTest, AClosedGateOnlyShowsTheProgress) {
  GateWorld g;
  g.gate.Close();
  g.w.console.TypeAhead("Esc");
  g.gate.Pass(40);
  EXPECT_EQ(g.progress.Percent(), 40);
  EXPECT_EQ(g.w.console.pending(), 1u);  // left for whoever reads keys next
}

}  // namespace
}  // namespace qz
