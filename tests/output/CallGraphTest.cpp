/*
 * Tests the SVG drawings of procedure and object neighbourhoods. Catalogue builds a procedure
 * catalogue from caller-callee pairs and links the calls. Boxes parses the SVG back into a map
 * from label to link target and the x position of the label, so the tests check which boxes
 * appear, where they stand and where they link, rather than the exact markup. Other tests cover
 * summarised neighbours, escaping, repeatable output, the switch to a vertical layout for wide
 * graphs, the HTML wrapper and the drawing's file name.
 */
#include "output/CallGraph.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "model/ProcDetails.h"
#include "model/SqlObjects.h"
#include "output/ProcedurePages.h"

namespace tessary::test {
namespace {

// A catalogue from "caller -> callee" pairs; a callee that is never declared stays outside it.
ProcDetails& Catalogue(ProcDetails& procs, const std::vector<std::string>& names,
                       const std::vector<std::pair<std::string, std::string>>& calls) {
  // Every name is declared first, so Item(caller) finds the procedures named in names. A callee
  // that appears only in calls stays undeclared.
  for (const auto& name : names) procs.Add(name, "");
  for (const auto& [caller, callee] : calls) {
    auto proc = procs.Item(caller);
    // Each pair sets Executes on the caller and adds the callee through Edit().
    // LinkCalledProcedures runs once, after all pairs have been added.
    proc->Executes = true;
    proc->Execs.Edit().Add(callee, "");
  }
  LinkCalledProcedures(procs);
  return procs;
}

// Each box of the drawing: its label, the page it links to ("" for none) and where it stands.
struct Box {
  // href stays "" when the box has no xlink:href. x is the x attribute of the box's text element.
  std::string href;
  double x = 0;
};

std::map<std::string, Box> Boxes(const std::string& svg) {
  std::map<std::string, Box> boxes;
  // The lazy match ends each node group at its first "</a>", so the nodes are read one at a time.
  const std::regex node(R"(<g id="node\d+" class="node">([\s\S]*?)</a>)");
  const std::regex href(R"re(xlink:href="([^"]*)")re");
  // The label is the raw text content, so a name that was entity-escaped stays escaped in its key.
  const std::regex text(R"re(<text[^>]* x="([-\d.]+)"[^>]*>([^<]*)</text>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), node); it != std::sregex_iterator(); ++it) {
    const std::string body = (*it)[1];
    std::smatch m;
    // A node group without a text element is skipped.
    if (!std::regex_search(body, m, text)) continue;
    Box box;
    box.x = std::stod(m[1]);
    const std::string label = m[2];
    if (std::regex_search(body, m, href)) box.href = m[1];
    // Boxes are keyed by label, so a later box with the same label overwrites the earlier one.
    boxes[label] = box;
  }
  return boxes;
}

TEST(CallGraph, TwoLevelsEachWayWithCallersLeftAndLinkedBoxes) {
  ProcDetails procs;
  // The chain runs Top to Caller to Middle to Callee to Leaf to TooFar, and Middle also calls the
  // undeclared Outside. Seen from Middle, Top and Leaf are two steps away and TooFar is three, so
  // TooFar is left out.
  Catalogue(procs, {"dbo.Top", "dbo.Caller", "dbo.Middle", "dbo.Callee", "dbo.Leaf", "dbo.TooFar"},
            {{"dbo.Top", "dbo.Caller"},
             {"dbo.Caller", "dbo.Middle"},
             {"dbo.Middle", "dbo.Callee"},
             {"dbo.Middle", "dbo.Outside"},
             {"dbo.Callee", "dbo.Leaf"},
             {"dbo.Leaf", "dbo.TooFar"}});
  const auto middle = procs.Item("dbo.Middle");
  const std::string svg = CallGraphSvg(procs, *middle);
  ASSERT_NE(svg.find("<svg"), std::string::npos);
  auto boxes = Boxes(svg);

  const std::set<std::string> expected = {"dbo.Top",    "dbo.Caller", "dbo.Middle",
                                          "dbo.Callee", "dbo.Leaf",   "dbo.Outside"};
  std::set<std::string> labels;
  for (const auto& [label, box] : boxes) labels.insert(label);
  EXPECT_EQ(labels, expected) << "two levels each way, and no further";

  EXPECT_EQ(boxes["dbo.Caller"].href, procs.Item("dbo.Caller")->HTMLFileName());
  EXPECT_EQ(boxes["dbo.Top"].href, procs.Item("dbo.Top")->HTMLFileName());
  EXPECT_EQ(boxes["dbo.Callee"].href, procs.Item("dbo.Callee")->HTMLFileName());
  EXPECT_EQ(boxes["dbo.Leaf"].href, procs.Item("dbo.Leaf")->HTMLFileName());
  EXPECT_EQ(boxes["dbo.Middle"].href, "") << "the procedure itself is the page shown";
  EXPECT_EQ(boxes["dbo.Outside"].href, "") << "a procedure outside the catalogue has no page";

  // x grows along the direction of the calls: callers stand to the left and callees to the right.
  EXPECT_LT(boxes["dbo.Top"].x, boxes["dbo.Caller"].x);
  EXPECT_LT(boxes["dbo.Caller"].x, boxes["dbo.Middle"].x);
  EXPECT_LT(boxes["dbo.Middle"].x, boxes["dbo.Callee"].x);
  EXPECT_LT(boxes["dbo.Callee"].x, boxes["dbo.Leaf"].x);
  EXPECT_NE(svg.find("not in the catalogue"), std::string::npos) << "outside procedures are drawn apart";
  EXPECT_NE(svg.find("target=\"_top\""), std::string::npos) << "a link opens the page, not the drawing's frame";
}

TEST(CallGraph, ManyNeighboursAreSummedUp) {
  ProcDetails procs;
  std::vector<std::string> names = {"dbo.Popular", "dbo.Busy"};
  std::vector<std::pair<std::string, std::string>> calls;
  for (int i = 1; i <= 12; ++i) {
    // Builds the names dbo.Caller01 to dbo.Caller12. The zero padding lets "dbo.Caller0" plus a
    // single digit match the first nine names.
    const std::string caller = "dbo.Caller" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    names.push_back(caller);
    calls.push_back({caller, "dbo.Popular"});
  }
  for (int i = 1; i <= 5; ++i) calls.push_back({"dbo.Busy", "dbo.Ext" + std::to_string(i)});
  calls.push_back({"dbo.Popular", "dbo.Busy"});
  Catalogue(procs, names, calls);
  auto boxes = Boxes(CallGraphSvg(procs, *procs.Item("dbo.Popular")));

  // Callers up to kCallGraphFirstLevel must each get a box, and Caller09 must not. The remaining
  // callers of the twelve are counted in a single "and 4 more" box.
  for (int i = 1; i <= kCallGraphFirstLevel; ++i) {
    EXPECT_TRUE(boxes.count("dbo.Caller0" + std::to_string(i))) << i;
  }
  EXPECT_FALSE(boxes.count("dbo.Caller09"));
  ASSERT_TRUE(boxes.count("and 4 more"));
  EXPECT_EQ(boxes["and 4 more"].href, procs.Item("dbo.Popular")->HTMLFileName() + "#calling-procedures")
      << "the rest are listed on the page itself";
  // dbo.Busy is a callee of the shown procedure with five calls of its own. Three are drawn, and
  // the box for the rest links to dbo.Busy's called-procedures anchor.
  ASSERT_TRUE(boxes.count("and 2 more")) << "five calls of dbo.Busy, three drawn";
  EXPECT_EQ(boxes["and 2 more"].href, procs.Item("dbo.Busy")->HTMLFileName() + "#called-procedures")
      << "the rest are listed on the neighbour's page";
}

TEST(CallGraph, NoCallsNoGraph) {
  ProcDetails procs;
  Catalogue(procs, {"dbo.Alone"}, {});
  EXPECT_EQ(CallGraphSvg(procs, *procs.Item("dbo.Alone")), "");
}

TEST(CallGraph, NamesAreShownAsWrittenAndTheDrawingIsRepeatable) {
  ProcDetails procs;
  // The name mixes <, >, &, a backslash and double quotes. The expected label escapes all of them
  // except the backslash. The Main and Cycle pair calls each other, and a second drawing must
  // match the first byte for byte.
  const std::string odd = "dbo.a<b>&\\N \"quoted\"";
  Catalogue(procs, {"dbo.Main", odd, "dbo.Cycle"},
            {{"dbo.Main", odd}, {"dbo.Main", "dbo.Cycle"}, {"dbo.Cycle", "dbo.Main"}});
  const std::string svg = CallGraphSvg(procs, *procs.Item("dbo.Main"));
  EXPECT_NE(svg.find("dbo.a&lt;b&gt;&amp;\\N &quot;quoted&quot;"), std::string::npos) << svg;
  EXPECT_EQ(CallGraphSvg(procs, *procs.Item("dbo.Main")), svg);
}

TEST(CallGraph, AGraphTooWideForTheColumnIsLaidOutTopToBottom) {
  // Long names in a chain of two levels each way: left to right, five boxes of some 300 pixels.
  ProcDetails procs;
  const std::string tail = "_WithAVeryLongNameIndeedThatFillsItsBox";
  const std::vector<std::string> names = {"dbo.A" + tail, "dbo.B" + tail, "dbo.C" + tail, "dbo.D" + tail,
                                          "dbo.E" + tail};
  Catalogue(procs, names, {{names[0], names[1]}, {names[1], names[2]}, {names[2], names[3]}, {names[3], names[4]}});
  const std::string svg = CallGraphSvg(procs, *procs.Item(names[2]));
  const SvgSize size = SvgSizeOf(svg);
  // Once the wide chain is laid out top to bottom, its width must fit within kGraphColumnWidth.
  EXPECT_LE(size.Width, kGraphColumnWidth) << "laid out top to bottom";
  // A small graph keeps its left-to-right layout.
  const SvgSize small = SvgSizeOf(CallGraphSvg(procs, *procs.Item(names[0])));
  EXPECT_GT(small.Width, small.Height);
}

// An object's neighbourhood: who uses it on the left, what it uses on the right, the rest listed.
TEST(ObjectGraph, UsersLeftUsedRightAndTheRestLinkedToTheirList) {
  ObjectDetails objects;
  auto table = objects.Add(ObjectKind::Table, "Sales.Orders");
  // The table references dbo.Customers, whose page key is tb_9. It has ten readers and one writer.
  table->ReferencesTo->Add("dbo.Customers", "", "tb_9");
  for (int i = 1; i <= 10; ++i) table->ReadByLinks->Add("dbo.Reader" + std::to_string(i), "", std::to_string(i) + "_0");
  table->ChangedByLinks->Add("dbo.Writer", "", "20_0");
  auto boxes = Boxes(ObjectGraphSvg(*table));
  ASSERT_TRUE(boxes.count("dbo.Customers"));
  ASSERT_TRUE(boxes.count("dbo.Writer"));
  // The writer uses the table, so it stands to its left, while dbo.Customers, which the table
  // references, stands to its right.
  EXPECT_LT(boxes["dbo.Writer"].x, boxes["dbo.Customers"].x) << "a writer uses the table: left of it";
  EXPECT_EQ(boxes["dbo.Customers"].href, "tb_9.html");
  ASSERT_TRUE(boxes.count("and 2 more"));
  // The box for the readers that are not drawn links to the table page's read-by anchor.
  EXPECT_EQ(boxes["and 2 more"].href, table->HTMLFileName() + "#read-by");

  auto alone = objects.Add(ObjectKind::View, "dbo.Alone");
  EXPECT_EQ(ObjectGraphSvg(*alone), "") << "nothing links it: no drawing";
}

TEST(Drawing, ScaledToTheColumnAndNamed) {
  // The drawing is expected inside an object element with its width, height and aspect ratio. The
  // label's quotes are escaped, and the fallback HTML is placed unchanged inside.
  EXPECT_EQ(DrawingHtml("schema_dbo.svg", {640, 320}, "Tables of \"dbo\"", "<a href=\"t.html\">t</a>"),
            "<div class=\"tsGraph\"><object type=\"image/svg+xml\" data=\"schema_dbo.svg\" width=\"640\" "
            "height=\"320\" style=\"aspect-ratio: 640 / 320\" role=\"img\" aria-label=\"Tables of &quot;dbo&quot;\">"
            "<a href=\"t.html\">t</a></object></div>");
  // Sizes in points are converted to pixels at 96/72: 300pt by 75pt becomes 400 by 100.
  EXPECT_EQ(SvgSizeOf("<svg width=\"300pt\" height=\"75pt\" viewBox=\"0 0 300 75\">").Width, 400);
  EXPECT_EQ(SvgSizeOf("<svg width=\"300pt\" height=\"75pt\" viewBox=\"0 0 300 75\">").Height, 100);
}

TEST(CallGraph, FileNameFollowsThePage) {
  ProcDetails procs;
  procs.Add("dbo.A", "");
  // The first procedure added gets the page "1_0.html", and its drawing's name is that page name
  // followed by "_calls.svg".
  EXPECT_EQ(CallGraphFileName(*procs.Item("dbo.A")), "1_0.html_calls.svg");
}

}  // namespace
}  // namespace tessary::test
