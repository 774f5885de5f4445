/*
 * Drives the window services against a fake layer that keeps each form's geometry, scene and flags
 * for inspection. Tests build a window with show() and feed it input with send(), which handles it
 * at once, while a recording sink notes what reaches the fortune cycle. Where a loop blocks, steps
 * queued in layer.script beforehand run as it waits, and the fake's display ends when they run
 * out. A loop that stops for its own reason thus returns 0, one that outlives its script returns
 * 1, and a final step that fails catches a loop going on too long.
 */
#include "display/window/layered_window_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/window/fake_window_layer.h"

namespace kismo {
namespace {

using testing::buttonRelease;
using testing::closeRequest;
using testing::FakeLayerForm;
using testing::FakeWindowLayer;
using testing::keyPress;
using testing::wheel;

// Notes calls as strings in order, so a test can compare the whole sequence. A script step may set
// `ended` to make the event loop stop.
class RecordingSink : public WindowEvents {
 public:
  std::vector<std::string> seen;
  void onCharacterKey() override { seen.push_back("key"); }
  void onMouseUp(int button) override { seen.push_back("mouse " + std::to_string(button)); }
  bool programEnded() const override { return ended; }
  bool ended = false;
};

class LayeredWindowTest : public ::testing::Test {
 protected:
  FakeWindowLayer layer;
  // Declared after the layer and so destroyed before it: the services' destructor still calls the
  // layer.
  LayeredWindowServices services{layer, layer.clock()};
  RecordingSink sink;

  void SetUp() override { services.setEventSink(&sink); }

  // One cycle's window calls, as the fortune cycle makes them; 12 points
  // at 96 dots per inch is a 16 pixel font: 8 pixels a character, lines
  // 20 pixels apart.
  FakeLayerForm& show(const std::u16string& text, const std::u16string& position = u"CENTER",
                      std::int16_t points = 12) {
    // Must come first, since the calls below do nothing without a form.
    services.createWindow();
    services.setFont(u"DejaVu Sans", points);
    services.setTextColour(static_cast<std::int32_t>(0x80000012));
    services.setBackColour(static_cast<std::int32_t>(0x8000000F));
    services.sDisplay(text, services.dialogFrameX(), services.dialogFrameY());
    services.placeWindow(position);
    return *layer.live(FormKind::kFortune);
  }

  FormId fortuneId() { return layer.liveId(FormKind::kFortune); }

  // Input as the layer reports it, handled at once.
  void send(LayerEvent event) {
    // When the event opens a box, this call returns only after the box is closed, so the steps
    // that close it must be in the script before.
    layer.input.push_back(event);
    services.processPendingEvents();
  }
};

std::u16string lines(int count, const std::u16string& line) {
  std::u16string text;
  // The break goes between lines and not after the last: lines(2, u"x") is "x\r\nx", which makes
  // two lines and no empty third.
  for (int i = 0; i < count; ++i) text += (i > 0 ? u"\r\n" : u"") + line;
  return text;
}

std::int32_t widthOf(const PixelRect& rect) { return rect.right - rect.left; }
std::int32_t heightOf(const PixelRect& rect) { return rect.bottom - rect.top; }

bool insideOf(const PixelRect& rect, const PixelRect& area) {
  // Touching the area's edges counts as inside.
  return rect.left >= area.left && rect.top >= area.top && rect.right <= area.right &&
         rect.bottom <= area.bottom;
}

// Every character of the form's text, scrolling through all of it, with
// the line breaks of the text left out.
std::u16string everythingShown(FakeWindowLayer& layer, LayeredWindowServices& services) {
  std::u16string text;
  std::int64_t lastTop = INT64_MIN;
  auto& form = *services.form();
  while (true) {
    const FormScene scene = form.scene();
    for (const auto& piece : scene.texts) {
      // Adding the scroll offset turns a piece's place in the window into its place in the text.
      // Successive views overlap, so only pieces below the last one taken are added: with 20 pixel
      // lines, the line at 63 comes back at 3 after a scroll of 60 and is skipped.
      if (piece.top + form.scrollTop() > lastTop) {
        text += piece.text;
        lastTop = piece.top + form.scrollTop();
      }
    }
    const std::int64_t before = form.scrollTop();
    form.scrollBy(1);
    // A step that moves nothing means the end of the text is in view.
    if (form.scrollTop() == before) return text;
  }
  (void)layer;
}

std::u16string withoutLineBreaks(std::u16string text) {
  // Wrapping adds lines but no break characters, so both sides of a comparison are stripped of
  // them.
  std::erase(text, u'\r');
  std::erase(text, u'\n');
  return text;
}

TEST_F(LayeredWindowTest, AWindowThatFitsIsSizedToItsTextAndCentred) {
  const FakeLayerForm& form = show(u"Fish & chips\r\nTom & Jerry");
  // 12 characters of 8 pixels and two 20 pixel lines, with a 3 pixel frame.
  EXPECT_EQ(widthOf(form.geometry), 12 * 8 + 6);
  EXPECT_EQ(heightOf(form.geometry), 2 * 20 + 6);
  EXPECT_EQ(form.geometry.left, (640 - 102) / 2);
  // Centred on the whole 480 pixel screen, panel included, which gives 217; the 450 pixel work
  // area would give 202.
  EXPECT_EQ(form.geometry.top, (480 - 46) / 2);
  EXPECT_TRUE(form.shown);
  EXPECT_TRUE(form.topmost);
  EXPECT_EQ(form.title, u"Kismo");
  ASSERT_EQ(form.scene.texts.size(), 2u);
  EXPECT_EQ(form.scene.texts[0].text, u"Fish & chips");
  EXPECT_EQ(form.scene.texts[1].top, 3 + 20);
  EXPECT_FALSE(services.form()->reduced());
}

TEST_F(LayeredWindowTest, TheFrameAndItsBevelGrowWithTheDotsPerInch) {
  const struct {
    double dotsPerInch;
    std::int32_t frame;
    // Scaling with halves rounded up: 144 dots per inch turn 3 and 2 pixels into 4.5 and 3, 48
    // turn them into 1.5 and 1.
    std::int32_t bevel;
  } cases[] = {{96, 3, 2}, {144, 5, 3}, {192, 6, 4}, {48, 2, 1}};
  for (const auto& c : cases) {
    layer.info.dotsPerInch = c.dotsPerInch;
    EXPECT_EQ(services.dialogFrameX(), c.frame) << c.dotsPerInch;
    EXPECT_EQ(services.dialogFrameY(), c.frame) << c.dotsPerInch;
    const FakeLayerForm& form = show(u"Fish & chips");
    EXPECT_EQ(form.scene.clientArea.left, c.frame) << c.dotsPerInch;
    ASSERT_EQ(form.scene.bevels.size(), 1u);
    EXPECT_EQ(form.scene.bevels[0].thickness, c.bevel) << c.dotsPerInch;
  }
}

TEST_F(LayeredWindowTest, ThePlatformsOwnDialogFrameWinsOverTheDotsPerInch) {
  layer.info.dotsPerInch = 192;
  // The density alone would give 6 both ways. Two different values also show that x and y are not
  // swapped.
  layer.info.dialogFrame = FrameSize{4, 2};
  EXPECT_EQ(services.dialogFrameX(), 4);
  EXPECT_EQ(services.dialogFrameY(), 2);
  const FakeLayerForm& form = show(u"Fish & chips");
  EXPECT_EQ(form.scene.clientArea.left, 4);
  EXPECT_EQ(form.scene.clientArea.top, 2);
}

TEST_F(LayeredWindowTest, PlacingMovesThenRaisesIntoTheTopmostBandThenShows) {
  const FakeLayerForm& form = show(u"Fish & chips", u"appbar");
  // Showing comes last, so the window does not appear first in the wrong place or under others.
  EXPECT_EQ(layer.log, (std::vector<std::string>{"move", "topmost", "show"}));
  EXPECT_EQ(form.geometry.bottom, 450);  // against the panel's inner edge
  EXPECT_EQ(form.geometry.left, (640 - 102) / 2);
}

TEST_F(LayeredWindowTest, ThePlacementTellsTheLayerHowItChoseThePlace) {
  const struct {
    std::u16string position;
    // Upper and lower case are alike in a position's name, but a leading blank counts: " CENTER"
    // is not taken as centred.
    FormAnchor anchor;
  } cases[] = {
      {u"AppBar", FormAnchor::kAgainstPanel},
      {u"center", FormAnchor::kCentred},
      {u"", FormAnchor::kAtPosition},
      {u" CENTER", FormAnchor::kAtPosition},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(u"Fish & chips", c.position).anchor, c.anchor);
  }
}

TEST_F(LayeredWindowTest, ColoursComeFromTheOleColoursAndThePalette) {
  services.createWindow();
  // An OLE colour holds red in its lowest byte, so 0x0000FF has to come out as 0xFF0000.
  services.setTextColour(0x0000FF);                              // red, blue-green-red
  services.setBackColour(static_cast<std::int32_t>(0x80000005));  // window background: the palette's base
  services.sDisplay(u"x", 3, 3);
  services.placeWindow(u"CENTER");
  const FormScene& scene = layer.live(FormKind::kFortune)->scene;
  EXPECT_EQ(scene.textColour, 0xFF0000u);
  EXPECT_EQ(scene.background, 0xFFFFFFu);
  // No font was set here, so the 8 by 20 pixel character is that of the form's initial font.
  EXPECT_EQ(scene.clientArea, (PixelRect{3, 3, 8 + 3, 20 + 3}));
}

// Screens with a 30 pixel panel at the bottom.
struct FitCase {
  const char* name;
  std::int32_t screenWidth, screenHeight;
  std::u16string text;
  // True where lines are too wide and must be wrapped, which turns on the width checks; the other
  // texts are just too tall.
  bool wraps;
  std::int16_t points = 12;
};

TEST_F(LayeredWindowTest, TheFitRuleKeepsEveryTextInsideTheWorkAreaAndShowsAllOfIt) {
  std::u16string words;
  while (words.size() < 4600) words += u"word ";
  words.resize(4600);
  // Each text must overflow its work area. At 12 points 39 lines would take 780 pixels and fit the
  // 994 of the larger screen, hence their 20 points; 300 lines take 6000 pixels, and a 300-letter
  // word is 2400 wide with no blank to cut at.
  const FitCase cases[] = {
      {"39 lines, 800x600", 800, 600, lines(39, u"A line of a long fortune"), false, 20},
      {"39 lines, 1280x1024", 1280, 1024, lines(39, u"A line of a long fortune"), false, 20},
      {"300 lines, 800x600", 800, 600, lines(300, u"Three hundred lines"), false},
      {"300 lines, 1280x1024", 1280, 1024, lines(300, u"Three hundred lines"), false},
      {"4600 characters, 800x600", 800, 600, words, true},
      {"4600 characters, 1280x1024", 1280, 1024, words, true},
      {"300-character word, 800x600", 800, 600, std::u16string(300, u'w'), true},
      {"300-character word, 1280x1024", 1280, 1024, u"before " + std::u16string(300, u'w') + u" after", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layer.info.screen = {0, 0, c.screenWidth, c.screenHeight};
    layer.info.workArea = {0, 0, c.screenWidth, c.screenHeight - 30};
    for (const char16_t* position : {u"CENTER", u"AppBar", u"random"}) {
      const FakeLayerForm& form = show(c.text, position, c.points);
      EXPECT_TRUE(services.form()->reduced());
      EXPECT_TRUE(insideOf(form.geometry, layer.info.workArea)) << form.geometry.left << "," << form.geometry.top;
      EXPECT_LE(widthOf(form.geometry), c.screenWidth);
      // Nothing may be lost or shown twice, whether lines were wrapped, cut inside a word or
      // scrolled out of view.
      EXPECT_EQ(withoutLineBreaks(everythingShown(layer, services)), withoutLineBreaks(c.text));
      if (c.wraps) {
        // Wrapped at a readable measure, 80 letters of 8 pixels, not at the
        // work area's width.
        EXPECT_LE(widthOf(form.geometry), 80 * 8 + 6);
        // The lower bound, 566 pixels, catches lines broken far too early; the upper one is 646.
        EXPECT_GT(widthOf(form.geometry), 70 * 8 + 6);
      }
    }
  }
}

TEST_F(LayeredWindowTest, AReducedWindowAgainstThePanelStaysOnItsEdge) {
  layer.info.workArea = {0, 0, 640, 450};
  const FakeLayerForm& form = show(lines(40, u"tall"), u"APPBAR");
  // 40 lines need 800 pixels plus the frame, so the window takes the full height of the work area
  // and its bottom still meets the panel.
  EXPECT_EQ(form.geometry.top, 0);
  EXPECT_EQ(form.geometry.bottom, 450);
  EXPECT_EQ(form.geometry.left, (640 - widthOf(form.geometry)) / 2);
}

TEST_F(LayeredWindowTest, TheWheelScrollsAReducedWindowWithinItsText) {
  FakeLayerForm& form = show(lines(100, u"line"));  // 2000 pixels of text in 450
  auto& fortune = *services.form();
  EXPECT_EQ(form.scene.texts.front().top, 3);
  send(wheel(fortuneId(), 2));
  // One wheel step moves three lines, so two steps move 120 pixels.
  EXPECT_EQ(fortune.scrollTop(), 2 * 3 * 20);
  EXPECT_EQ(form.scene.texts.front().top, 3);  // line 6 now heads the client area
  send(wheel(fortuneId(), 1000));
  // Scrolling stops with the last line at the bottom: 2000 pixels of text less the 444 inside the
  // frame leave 1556.
  EXPECT_EQ(fortune.scrollTop(), 2000 - (450 - 6));
  send(wheel(fortuneId(), -1000));
  EXPECT_EQ(fortune.scrollTop(), 0);
  EXPECT_TRUE(sink.seen.empty());
}

TEST_F(LayeredWindowTest, AWindowThatFitsDoesNotScroll) {
  show(u"short");
  send(wheel(fortuneId(), 3));
  // All the text is in view, so there is nowhere to scroll to.
  EXPECT_EQ(services.form()->scrollTop(), 0);
}

TEST_F(LayeredWindowTest, AHugeFontStillDrawsOnlyWhatTheWorkAreaShows) {
  const std::u16string text = lines(20, std::u16string(400, u'M'));
  // 32767 points at 96 dots per inch is a font of about 43689 pixels, far larger than the screen.
  const FakeLayerForm& form = show(text, u"CENTER", 32767);
  EXPECT_TRUE(insideOf(form.geometry, layer.info.workArea));
  EXPECT_LE(form.scene.texts.size(), 2u);
  // Multiplied in 64 bits, so that an oversized scene fails the check instead of overflowing.
  EXPECT_LE(static_cast<std::int64_t>(form.scene.width) * form.scene.height, 640 * 450);
  // Each character alone is wider than the screen: one a line, the last at
  // the end of the text.
  send(wheel(fortuneId(), INT32_MAX / 4));
  ASSERT_FALSE(form.scene.texts.empty());
  EXPECT_EQ(form.scene.texts.back().text, u"M");
  EXPECT_GT(services.form()->scrollTop(), 0);
}

TEST_F(LayeredWindowTest, KeysAndButtonsReachTheCycleAndF1ShowsTheBox) {
  show(u"Help me");
  const FormId fortune = fortuneId();
  // It produces no character, so it must not reach the sink.
  send(keyPress(fortune, {KeyName::kOther, false}));  // F2, a shift key
  send(keyPress(fortune, {KeyName::kOther, true}));
  send(buttonRelease(fortune, kRightButton, 1, 1));
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"key", "mouse 2"}));

  // F1 opens the box over the window; while it is open the window's own
  // keys and clicks go nowhere; Return closes it.
  FakeLayerForm* box = nullptr;
  // Both steps are queued before F1 is sent, because that send blocks in the box's own loop. The
  // first tries the fortune window's key and click under the box, the second answers the box.
  layer.script.push_back([&] {
    box = layer.live(FormKind::kMessageBox);
    ASSERT_NE(box, nullptr);
    send(keyPress(fortune, {KeyName::kOther, true}));
    send(buttonRelease(fortune, kLeftButton, 1, 1));
  });
  layer.script.push_back([&] { send(keyPress(layer.liveId(FormKind::kMessageBox), {KeyName::kReturn, true})); });
  send(keyPress(fortune, {KeyName::kF1, false}));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->destroyed);
  EXPECT_EQ(box->title, u"Kismo");
  EXPECT_EQ(box->owner, fortune);
  EXPECT_EQ(box->scene.icon, SceneIcon::kInformation);
  EXPECT_EQ(box->scene.texts.front().text.substr(0, 14), u"Kismo Version ");
  // Still the two entries from before the box: the input sent under it was dropped, not delivered
  // once it closed.
  EXPECT_EQ(sink.seen.size(), 2u);
  EXPECT_FALSE(layer.forms.at(fortune).destroyed);
}

TEST_F(LayeredWindowTest, AMessageBoxClosesOnItsKeysAndOnItsButtonOnly) {
  struct Case {
    const char* name;
    std::function<LayerEvent(FormId, const PixelRect&)> input;
    bool closes;
  };
  const Case cases[] = {
      {"Return", [](FormId id, const PixelRect&) { return keyPress(id, {KeyName::kReturn, true}); }, true},
      {"Escape", [](FormId id, const PixelRect&) { return keyPress(id, {KeyName::kEscape, true}); }, true},
      {"Space", [](FormId id, const PixelRect&) { return keyPress(id, {KeyName::kSpace, true}); }, true},
      {"a letter", [](FormId id, const PixelRect&) { return keyPress(id, {KeyName::kOther, true}); }, false},
      {"OK clicked", [](FormId id, const PixelRect& ok) {
         return buttonRelease(id, kLeftButton, ok.left + 2, ok.top + 2); }, true},
      {"a click beside OK", [](FormId id, const PixelRect& ok) {
         return buttonRelease(id, kLeftButton, ok.left - 2, ok.top + 2); }, false},
      {"closed by the window manager", [](FormId id, const PixelRect&) { return closeRequest(id); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool closed = false;
    layer.script.push_back([&] {
      const FormId box = layer.liveId(FormKind::kMessageBox);
      const FormScene& scene = layer.forms.at(box).scene;
      // The box's first bevel is its OK button, which the click cases aim 2 pixels inside or
      // beside.
      send(c.input(box, scene.bevels.at(0).rect));
      // Has to be read inside the step. After an input that leaves the box open the script runs
      // out, the display ends and messageBox destroys the box itself, so afterwards every case
      // would look closed.
      closed = layer.forms.at(box).destroyed;
    });
    services.messageBox(u"Something went wrong & <b>badly</b>", kMessageCritical);
    EXPECT_EQ(closed, c.closes);
    layer.script.clear();
  }
  // Destroyed forms stay in the map, so the one with the highest id is the last box shown.
  const FakeLayerForm* box = &layer.forms.rbegin()->second;
  EXPECT_EQ(box->scene.icon, SceneIcon::kCritical);
  EXPECT_EQ(box->scene.texts.front().text, u"Something went wrong & <b>badly</b>");
  // No fortune window was made in this test, so the box has no owner.
  EXPECT_EQ(box->owner, kNoForm);
}

TEST_F(LayeredWindowTest, TheCountdownClosesTheWindowOnTheTickAfterItRunsOut) {
  show(u"Bye");
  services.lTimeToEnd(6);
  services.setTimerEnabled(true);
  const FormId fortune = fortuneId();
  int ticks = 0;
  // More steps than needed: a loop that missed the countdown would use up all ten, and the tick
  // count would not be 7.
  for (int i = 0; i < 10; ++i) {
    layer.script.push_back([&] {
      EXPECT_EQ(layer.lastTimeout, 1000);  // the loop waits for the next tick
      ++ticks;                             // and nothing comes: it ticks
    });
  }
  EXPECT_EQ(services.runEventLoop(), 0);
  // A count of 6 lasts through six ticks, and the seventh closes the window.
  EXPECT_EQ(ticks, 7);
  EXPECT_TRUE(layer.forms.at(fortune).destroyed);
  EXPECT_FALSE(layer.forms.at(fortune).topmost);
}

TEST_F(LayeredWindowTest, TheCountdownRunningOutUnderTheBoxClosesBoth) {
  show(u"Bye");
  // With nothing left to count, the first tick closes the window.
  services.lTimeToEnd(0);
  services.setTimerEnabled(true);
  const FormId fortune = fortuneId();
  layer.script.push_back([&] { send(keyPress(fortune, {KeyName::kF1, false})); });
  // Runs in the box's loop. The tick destroys the window, which closes the box it owns, so the
  // nested loop and then the outer one return before the failing step.
  layer.script.push_back([] {});  // the tick
  layer.script.push_back([] { FAIL() << "the loops went on with no window left"; });
  EXPECT_EQ(services.runEventLoop(), 0);
  EXPECT_EQ(layer.live(FormKind::kMessageBox), nullptr);
  EXPECT_EQ(layer.live(FormKind::kFortune), nullptr);
}

TEST_F(LayeredWindowTest, TheProgramEndingEndsTheLoopWithTheWindowStillThere) {
  show(u"Bye");
  layer.script.push_back([&] { sink.ended = true; });
  layer.script.push_back([] { FAIL() << "the loop went on after the program ended"; });
  EXPECT_EQ(services.runEventLoop(), 0);
  // The end of the program stops the loop but does not take the window down.
  EXPECT_NE(layer.live(FormKind::kFortune), nullptr);
}

TEST_F(LayeredWindowTest, TheWindowManagerClosingTheWindowEndsTheLoop) {
  show(u"Bye");
  const FormId fortune = fortuneId();
  layer.script.push_back([&] { send(closeRequest(fortune)); });
  layer.script.push_back([] { FAIL() << "the loop went on with no window left"; });
  EXPECT_EQ(services.runEventLoop(), 0);
  // The cycle is not told of the closing; it shows in the loop's return.
  EXPECT_TRUE(sink.seen.empty());
}

TEST_F(LayeredWindowTest, TheDisplayGoingAwayUnderTheWindowEndsTheLoopWithStatus1) {
  show(u"Bye");
  // The form still exists and the program has not ended, so a failed wait is reported as an error.
  EXPECT_EQ(services.runEventLoop(), 1);  // the fake's display ends with its script
}

TEST_F(LayeredWindowTest, ANewWindowReplacesTheOldOne) {
  show(u"one");
  const FormId first = fortuneId();
  show(u"two");
  EXPECT_TRUE(layer.forms.at(first).destroyed);
  EXPECT_NE(fortuneId(), first);
  // A late event for the old window carries an id that no longer matches the form, so it is
  // dropped.
  send(buttonRelease(first, kLeftButton, 0, 0));
  EXPECT_TRUE(sink.seen.empty());
}

}  // namespace
}  // namespace kismo
