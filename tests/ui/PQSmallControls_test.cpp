// The radio button, the caption and the pixel field.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "pqui/PQCaption.h"
#include "pqui/PQPixelTextField.h"
#include "pqui/PQRadioButton.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQWindow.h"
#include "pquikit/image_library.h"
#include "pquikit/layer.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

class PQSmallControlsTest : public pq::test::UiTest {};

// Columns of the image [x0, x1) holding ink darker than the ground in any row.
std::vector<int> inkColumns(const QImage& shot, QColor ground) {
  // The comparison is exact, so a half-covered edge pixel counts as ink just as a solid one does.
  // The columns come out in ascending order, which lets the callers take the front as the leftmost
  // ink and the back as the rightmost.
  std::vector<int> columns;
  for (int x = 0; x < shot.width(); ++x)
    for (int y = 0; y < shot.height(); ++y)
      if (shot.pixelColor(x, y) != ground) {
        // Leaving the rows at the first hit keeps a column from being listed twice.
        columns.push_back(x);
        break;
      }
  return columns;
}

// The table fixes the precedence of the picture suffixes. A pressed radio shows "_h" even with the
// pointer over it, the pointer alone gives "_mo", and a disabled radio falls back to "_n" although
// it is marked as pressed. State 2 draws the off picture, so 1 is the one value in the table that
// reads as on.
TEST_F(PQSmallControlsTest, RadioPictureFollowsStateAndDrawMode) {
  struct Case {
    int64_t state;
    bool pressed, over, enabled;
    const char* picture;
  } cases[] = {
      {0, false, false, true, "preferences_radio_off_n"}, {1, false, false, true, "preferences_radio_on_n"},
      {2, false, false, true, "preferences_radio_off_n"}, {1, false, true, true, "preferences_radio_on_mo"},
      {0, true, true, true, "preferences_radio_off_h"},   {1, true, false, false, "preferences_radio_on_n"},
  };
  for (const Case& c : cases) {
    PQRadioButton radio(Rect(0, 0, 120, 20));
    radio.setState(c.state);
    radio.setClickHilight(c.pressed);
    radio.setMouseOver(c.over);
    radio.setEnabled(c.enabled);
    EXPECT_EQ(radio.pictureName(), c.picture) << c.state << c.pressed << c.over << c.enabled;
  }
  // A radio that has had no state, title or frame set still has to give complete title attributes.
  // The kern is the font size times 25 thousandths, here 14 * 25 / 1000 = 0.35 points.
  PQRadioButton radio;
  TextAttributes title = radio.titleAttributes();
  EXPECT_EQ(title.font, Font::named("Roboto-Regular", 14));
  EXPECT_EQ(title.color, pq_darkWindowBackgroundColor());
  EXPECT_FLOAT_EQ(title.kern, 14 * 25 / 1000.0f);

  // On shows the gauge colour where off is white; the title starts 8 points right of it.
  radio.setFrame(Rect(0, 0, 120, 20));
  radio.setTitle(QStringLiteral("Export"));
  // Both renderings come from the same radio with the same title, so what differs at the sampled
  // points is due to the state alone.
  QImage off = renderWidget(radio);
  radio.setState(1);
  QImage on = renderWidget(radio);
  EXPECT_EQ(pixelAt(off, 4, 10), QColor(Qt::white));
  // Column 4 lies in the ring between the edge of the picture and the dot, and column 8 is the
  // middle of the 16 point picture. Sampling both tells a filled radio with a dot from one that is
  // filled all over.
  EXPECT_EQ(pixelAt(on, 4, 10), pq_gaugeColor().toQt());
  EXPECT_EQ(pixelAt(on, 8, 10), QColor(Qt::white));  // the dot
  // The radio paints no ground of its own, so whatever is not transparent is either the picture or
  // the title.
  std::vector<int> ink = inkColumns(on, Qt::transparent);
  ASSERT_FALSE(ink.empty());
  // Columns below 16 belong to the picture. The search skips them to find where the title begins.
  auto firstTitleColumn = std::find_if(ink.begin(), ink.end(), [](int x) { return x >= 16; });
  // A missing title would leave the iterator at the end, and the next two lines dereference it, so
  // the test has to stop here.
  ASSERT_NE(firstTitleColumn, ink.end());
  EXPECT_GE(*firstTitleColumn, 16 + 8);
  // The two extra points allow for the blank that a glyph carries on its left side. With the
  // picture 16 wide and a gap of 8, the "E" may start in columns 24 to 26.
  EXPECT_LE(*firstTitleColumn, 16 + 8 + 2);
}

// The action reads the state from inside the click, so the value it stores shows whether the flip
// came first. State 2 goes to 1, as an off radio would, and not to 0 or 3.
TEST_F(PQSmallControlsTest, AClickFlipsTheRadioBeforeItsActionRuns) {
  struct Case {
    int64_t before, seen;
  } cases[] = {{0, 1}, {1, 0}, {2, 1}};
  for (const Case& c : cases) {
    View root(Rect(0, 0, 120, 20));
    auto* radio = new PQRadioButton(Rect(0, 0, 120, 20));
    radio->setState(c.before);
    root.addSubview(radio);
    // No case expects -1, so an action that did not run fails the comparison as well.
    int64_t seen = -1;
    // The action is handed the button as its base type. The cast down is valid because this action
    // is set on a PQRadioButton and nothing else.
    radio->setAction([&](PQButton& b) { seen = static_cast<PQRadioButton&>(b).state(); });
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(seen, c.seen) << c.before;
  }
}

// Before a font and a colour are set, the caption must report its defaults; afterwards it must
// report the new ones with no kern. The second half checks the rectangle against the text as
// measured with those same attributes.
TEST_F(PQSmallControlsTest, CaptionRectsFollowTheAlignment) {
  PQCaption caption(Rect(0, 0, 200, 20));
  caption.setText(QStringLiteral("RESIZE:"));
  TextAttributes plain = caption.textAttributes();
  EXPECT_EQ(plain.font, Font::systemFont(12));
  EXPECT_EQ(plain.color, Color::black());
  caption.setFont(Font::named("Roboto-Regular", 11));
  caption.setTextColor(pq_mediumTextColor());
  TextAttributes set = caption.textAttributes();
  EXPECT_EQ(set.font, Font::named("Roboto-Regular", 11));
  EXPECT_EQ(set.color, pq_mediumTextColor());
  EXPECT_EQ(set.kern, 0);

  // The expected rectangles are derived from the measured text, so they hold whatever the font's
  // metrics are. A text 50 wide and 14 high in the 200 x 20 caption gives y = 10 - 7 = 3 and a
  // width of 51, with x = 0 for left, 149 for right and 74.5 for centre.
  Size text = AttributedString(caption.text(), set).size();
  double y = 10 - text.height / 2;
  struct Case {
    TextAlignment alignment;
    double x;
  } cases[] = {
      {TextAlignment::Left, 0},
      {TextAlignment::Right, 200 - text.width - 1},
      {TextAlignment::Center, 100 - (text.width + 1) / 2},
  };
  for (const Case& c : cases) {
    caption.setTextAlignment(c.alignment);
    EXPECT_EQ(caption.textRect(), Rect(c.x, y, text.width + 1, text.height)) << unsigned(c.alignment);
  }
  // Drawn where the rect says: right-aligned, the ink ends at the right edge.
  caption.setTextAlignment(TextAlignment::Right);
  std::vector<int> ink = inkColumns(renderWidget(caption), Qt::transparent);
  ASSERT_FALSE(ink.empty());
  // For a text 50 wide the rectangle starts at 149 and the bound is 148, which leaves one column
  // for smoothing at the glyph's edge.
  EXPECT_GE(ink.front(), int(200 - text.width - 2));
  // The last glyph carries some blank on its right side, so the ink may stop a few columns short
  // of 200.
  EXPECT_GE(ink.back(), 195);
}

TEST_F(PQSmallControlsTest, PixelFieldReadsTheLeadingInteger) {
  // Parsing skips leading blanks, takes one sign and then digits, and stops at the first other
  // character, so "1 200" gives 1. Without digits the result is 0. Values out of range are
  // clamped: 4294967328 is 2^32 + 32 and would come out as 32 if its upper bits were merely
  // dropped. The smallest int is written as a subtraction because 2147483648 itself does not fit
  // an int.
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"5", 5},           {"20000", 20000},         {"4294967328", 2147483647}, {"-7", -7},
      {"12px", 12},       {"", 0},                  {"abc", 0},                 {"  +42", 42},
      {"-", 0},           {"-99999999999", -2147483647 - 1},                    {"2147483647", 2147483647},
      {"1 200", 1},       {"00032", 32},
  };
  // One field serves all the cases, so each text must replace the one before it. The empty string
  // follows "12px" and would read 12 if anything were left behind.
  PQPixelTextField field(Rect(0, 0, 137, 28));
  for (const Case& c : cases) {
    field.setStringValue(QString::fromUtf8(c.text));
    EXPECT_EQ(field.intValue(), c.value) << c.text;
  }
  field.setIntValue(10800);
  EXPECT_EQ(field.stringValue(), "10800");  // no grouping
  // German groups digits with a dot, so a field that formatted by the default locale would show
  // "1.200.000" here.
  QLocale::setDefault(QLocale(QLocale::German));
  field.setIntValue(1200000);
  EXPECT_EQ(field.stringValue(), "1200000");
  // The default locale belongs to the whole process and would carry over into later tests. The
  // comparison above is an EXPECT, so this line is reached even when it fails.
  QLocale::setDefault(QLocale::c());
}

// A window whose Return would press its default button.
class DefaultButtonCounter : public PQWindowDelegate {
 public:
  int presses = 0;
  std::optional<bool> simulateDefaultButtonClick() override {
    ++presses;
    return true;
  }
};

// Return and the keypad's Enter each commit the value and are consumed by the field, so the window
// does not see them as a press of its default button.
TEST_F(PQSmallControlsTest, ReturnAndEnterEndTheEditAndNeverReachTheWindow) {
  PQWindow window(Rect(200, 200, 300, 100));
  DefaultButtonCounter counter;
  window.setDelegate(&counter);
  auto* content = new View;
  window.setContentView(content);
  auto* field = new PQPixelTextField(Rect(20, 20, 137, 28));
  content->addSubview(field);
  std::vector<int> committed;
  field->setAction([&](PQPixelTextField& f) { committed.push_back(f.intValue()); });
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // Selecting the text starts the edit, and the keys typed next replace whatever was selected.
  field->selectText();
  ASSERT_TRUE(field->isEditing());
  QTest::keyClicks(&field->editor(), QStringLiteral("640"));
  QTest::keyClick(&field->editor(), Qt::Key_Return);
  // The edit goes on after Return with the caret behind the text and nothing selected. The "0" is
  // therefore appended and the second commit reads 6400; a field that selected its text again on
  // Return would give 0.
  QTest::keyClicks(&field->editor(), QStringLiteral("0"));
  QTest::keyClick(&field->editor(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(counter.presses, 0);
  EXPECT_EQ(committed, (std::vector<int>{640, 6400}));
  // Other keys still go on to the window.
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(counter.presses, 1);
  // The counter is declared after the window and so is destroyed before it. Detaching it keeps the
  // window from holding a pointer to a dead delegate while it is torn down.
  window.setDelegate(nullptr);
}

// Tab walks the chain forwards and Backtab backwards, and both pass over the hidden field without
// stopping or breaking the ring.
TEST_F(PQSmallControlsTest, TabFollowsTheKeyViewChainPastHiddenFields) {
  PQWindow window(Rect(200, 200, 300, 200));
  auto* content = new View;
  window.setContentView(content);
  std::vector<PQPixelTextField*> fields;
  for (int i = 0; i < 4; ++i) {
    fields.push_back(new PQPixelTextField(Rect(20, 10 + 40 * i, 137, 28)));
    // The values 100 to 103 identify the fields, so the selected text later tells which one is
    // being edited.
    fields.back()->setIntValue(100 + i);
    content->addSubview(fields.back());
  }
  // Round the chain 0, 3, 2, 1, against the order the fields were made in; 2 is hidden.
  const int chain[] = {0, 3, 2, 1};
  // The remainder closes the ring: for i = 3 the next index is (3 + 1) % 4 = 0, so field 1 leads
  // back to field 0.
  for (int i = 0; i < 4; ++i) fields[chain[i]]->setNextKeyView(fields[chain[(i + 1) % 4]]);
  // Hidden after the chain is linked, field 2 remains a link between 3 and 1, which is what has to
  // be skipped.
  fields[2]->hide();
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  fields[0]->selectText();
  struct Step {
    // From 3 the next link is the hidden 2, so Tab lands on 1 and then on 0. Backwards, 0 is
    // preceded by 1, and 1 by the hidden 2, so the last Backtab lands on 3.
    Qt::Key key;
    int focused;
  } steps[] = {{Qt::Key_Tab, 3}, {Qt::Key_Tab, 1}, {Qt::Key_Tab, 0}, {Qt::Key_Backtab, 1}, {Qt::Key_Backtab, 3}};
  for (const Step& step : steps) {
    QTest::keyClick(QApplication::focusWidget(), step.key);
    // Each key goes to whatever has the focus at that moment, so one wrong stop would make the
    // steps after it meaningless. That is why this check ends the test.
    ASSERT_TRUE(fields[step.focused]->isEditing()) << step.focused;
    EXPECT_EQ(fields[step.focused]->editor().selectedText(), QString::number(100 + step.focused));
  }
}

TEST_F(PQSmallControlsTest, PixelFieldDrawsWhiteWithTheUnitAndTheValueInsetTheSameWhileEditing) {
  PQWindow window(Rect(200, 200, 200, 60));
  auto* content = new View;
  window.setContentView(content);
  auto* field = new PQPixelTextField(Rect(20, 10, 137, 28));
  content->addSubview(field);
  field->setIntValue(1200);
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // The value is inset by 10 points on both sides, 137 - 20 = 117 wide, and its middle is at 12
  // rather than at 14, half the field's height.
  Rect v = field->valueRect();
  EXPECT_EQ(v.x, 10);
  EXPECT_EQ(v.width, 137 - 20);
  EXPECT_NEAR(v.midY(), 14 - 2, 1e-9);

  // Ink of the value (the first run of columns) and of "px" (the last).
  auto runs = [](const QImage& shot) {
    std::vector<int> ink = inkColumns(shot, Qt::white);
    return std::pair{ink.front(), ink.back()};
  };
  QImage shown = renderWidget(*field);
  EXPECT_EQ(pixelAt(shown, 1, 1), QColor(Qt::white));
  auto [valueLeft, unitRight] = runs(shown);
  EXPECT_GE(valueLeft, 10);
  EXPECT_LE(valueLeft, 14);
  // The unit has to end within three columns of 126, which is 11 points in from the right edge.
  EXPECT_GE(unitRight, 137 - 11 - 3);
  EXPECT_LE(unitRight, 137 - 11);
  field->selectText();
  // A selection would paint its highlight behind the digits and count as ink. The caret counts
  // too, so it is put behind the fourth digit of "1200", away from the left edge that is compared.
  field->editor().deselect();
  field->editor().setCursorPosition(4);
  EXPECT_EQ(runs(renderWidget(*field)).first, valueLeft);
}

// The sheet shows the radio's five looks in an off row and an on row, the three alignments of the
// caption, and two pixel fields.
TEST_F(PQSmallControlsTest, Screenshots) {
  View sheet(Rect(0, 0, 820, 150));
  sheet.layer().setBackgroundColor(pq_lightWindowBackgroundColor());
  const char* titles[] = {"Optimize Originals", "Export to Folder", "Pointer over", "Pressed", "Disabled"};
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 5; ++i) {
      auto* radio = new PQRadioButton(Rect(10 + 160 * i, 120 - 30 * row, 155, 20));
      // The row number doubles as the state, 0 for off and 1 for on.
      radio->setState(row);
      radio->setTitle(QString::fromUtf8(titles[i]));
      // The indices 2, 3 and 4 match the titles "Pointer over", "Pressed" and "Disabled" in the
      // array above.
      if (i == 2) radio->setMouseOver(true);
      if (i == 3) radio->setClickHilight(true);
      if (i == 4) radio->setEnabled(false);
      sheet.addSubview(radio);
    }
  }
  const struct {
    TextAlignment alignment;
    const char* text;
  } captions[] = {{TextAlignment::Left, "EXPORT TO:"}, {TextAlignment::Center, "CENTRED"},
                  {TextAlignment::Right, "RESIZE:"}};
  for (int i = 0; i < 3; ++i) {
    // A strip under each caption shows its bounds.
    auto* strip = new PQSimpleColorView(Rect(10 + 200 * i, 50, 180, 20));
    strip->setBackgroundColor(Color::white(0.9));
    sheet.addSubview(strip);
    auto* caption = new PQCaption(Rect(10 + 200 * i, 50, 180, 20));
    caption->setText(QString::fromUtf8(captions[i].text));
    caption->setFont(Font::named("Roboto-Regular", 11));
    caption->setTextColor(pq_mediumTextColor());
    caption->setTextAlignment(captions[i].alignment);
    sheet.addSubview(caption);
  }
  for (int i = 0; i < 2; ++i) {
    auto* field = new PQPixelTextField(Rect(10 + 150 * i, 10, 137, 28));
    field->setIntValue(i == 0 ? 1200 : 10800);
    sheet.addSubview(field);
  }
  EXPECT_FALSE(pq::test::writeUiShot(sheet, "small_controls").empty());
}

}  // namespace
