/*
 * Drives CConsole as the program would, through queued key events and frame steps, and compares
 * its public fields with what each sequence should leave. OnChar and OnKey only queue events;
 * ProcessInput takes them and Slide moves the panel by one frame, so the tests choose how many
 * events fall between two frames. Most tests open the console with OpenFully first, because typed
 * text reaches the line only once the slide has ended. The last two tests go through Init, which
 * loads images from disk, and one of them also checks pixels drawn by Draw.
 */
#include "text/Console.h"

#include "platform/FileSystem.h"
#include "platform/InputDevices.h"
#include "support/GLTestContext.h"
#include "writers/TGAWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kWelcome = "Welcome to Orvel Engine's Console!";
constexpr const char* kSecondWelcome = "The First Console With No Commands In Universe!";
constexpr const char* kInvalid = "^6Invalid command!";
constexpr const char* kLineFull = "^6The line is full (49 characters)";
// One frame of 1/100 s, passed as the frame time times 400.
constexpr float kFrameT = 0.01f * 400.0f;

// Events are typed one per frame, the way a person types. In the sequences below, '\n' is Enter and
// the bytes 1 to 7 stand for edit keys.
enum : char { KEY_LEFT = 1, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_HOME, KEY_PAGE_UP, KEY_DELETE };

// Queues one event as the window procedure does, without a frame to take it.
void QueueEvent(CConsole& console, char event) {
  // Indexed by the edit key bytes, so the order must match the enum; entry 0 is a filler because
  // KEY_LEFT is 1. Backspace (8) and Enter (10) lie above KEY_DELETE (7) and so go through OnChar.
  const unsigned keys[] = {0, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_PRIOR, VK_DELETE};
  if (event >= KEY_LEFT && event <= KEY_DELETE) {
    // Down and up together make a tap. The release must add no second action, or every edit key in
    // the tables would count twice.
    console.OnKey(keys[static_cast<int>(event)], true);
    console.OnKey(keys[static_cast<int>(event)], false);
  } else {
    // Enter arrives as carriage return, 13, not as '\n'. The cast keeps bytes above 127 from
    // turning into huge codes by sign extension.
    console.OnChar(event == '\n' ? 13u : static_cast<unsigned char>(event));
  }
}

// Each event in a frame of its own.
void Type(CConsole& console, const std::string& events) {
  // ProcessInput runs after each event, so no two events ever share a frame here. Order within one
  // frame is tested through TypeInOneFrame instead.
  for (char event : events) {
    QueueEvent(console, event);
    console.ProcessInput();
  }
}

// Every event between the same two frames, as at a low frame rate.
void TypeInOneFrame(CConsole& console, const std::string& events) {
  for (char event : events) QueueEvent(console, event);
  console.ProcessInput();
}

// Expects a closed console, since the backquote is a toggle and would close an open one. A full
// slide takes 240 / 3.2 = 75 steps and a few more to settle, so 200 frames are ample, and the
// bound keeps a console that never opens from hanging the test.
void OpenFully(CConsole& console) {
  console.OnChar('`');
  // The test on open keeps the loop going before the first ProcessInput has taken the toggle; the
  // test on animating then carries it to the end of the slide.
  for (int frame = 0; frame < 200 && (console.animating || !console.open); ++frame) {
    console.ProcessInput();
    console.Slide(kFrameT);
  }
  ASSERT_TRUE(console.open);
  ASSERT_FALSE(console.animating);
}

// Each row is read up to its terminating zero, so rows compare as plain strings. The count must
// not exceed kLineCount.
std::vector<std::string> Lines(const char (&lines)[CConsole::kLineCount][CConsole::kLineLength], int count) {
  return std::vector<std::string>(lines, lines + count);
}

class ConsoleTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no test runs without a
  // context.
  void SetUp() override { ASSERT_GL_CONTEXT(); }
};

TEST_F(ConsoleTest, StartsClosedWithTheWelcomeLines) {
  CConsole console;
  EXPECT_FALSE(console.open);
  EXPECT_EQ(console.height, 0.0f);
  EXPECT_EQ(Lines(console.output, console.outputCount), (std::vector<std::string>{kWelcome, kSecondWelcome}));
  EXPECT_EQ(console.historyCount, 0);
}

// Some cases need tracing. For backspace and delete, "abcd" with two Lefts puts the cursor at 2;
// backspace removes b, delete removes c, and "ad" is left. In the case where a character fits
// again, b is refused at 49 characters, backspace makes room, c fills it and d is refused, so the
// notice appears a second time. Enter after Home puts the whole line into the history but prints
// an empty line and no answer.
TEST_F(ConsoleTest, TypedSequencesGiveInputHistoryAndOutput) {
  const std::string fullLine(49, 'a');
  struct Case {
    const char* name;
    std::string events;
    std::string input;
    std::vector<std::string> history;
    std::vector<std::string> newOutput;  // lines after the two welcome lines
  } cases[] = {
      {"a line is answered", "abc\n", "", {"abc"}, {"abc", kInvalid}},
      {"a backslash line goes to the history only", "\\map x\n", "", {"\\map x"}, {}},
      {"an empty Enter", "\n", "", {""}, {""}},
      {"Enter after Home", std::string("abc") + char(KEY_HOME) + "\n", "", {"abc"}, {""}},
      {"a full line refuses more characters and says so once", fullLine + "bcd", fullLine, {}, {kLineFull}},
      {"inserting into a full line changes nothing",
       fullLine + char(KEY_LEFT) + "b",
       fullLine,
       {},
       {kLineFull}},
      {"a full line is entered whole", fullLine + "b\n", "", {fullLine}, {kLineFull, fullLine, kInvalid}},
      {"a character that fits again is taken",
       fullLine + "b\bcd",
       fullLine.substr(0, 48) + "c",
       {},
       {kLineFull, kLineFull}},
      {"insert in the middle", std::string("ac") + char(KEY_LEFT) + "b", "abc", {}, {}},
      {"backspace and delete",
       std::string("abcd") + char(KEY_LEFT) + char(KEY_LEFT) + "\b" + char(KEY_DELETE),
       "ad",
       {},
       {}},
      {"left stops at the start",
       std::string("ab") + char(KEY_LEFT) + char(KEY_LEFT) + char(KEY_LEFT) + "x",
       "xab",
       {},
       {}},
      {"history recall",
       std::string("ab\ncd\n") + char(KEY_UP) + char(KEY_UP) + char(KEY_DOWN),
       "cd",
       {"ab", "cd"},
       {"ab", kInvalid, "cd", kInvalid}},
      {"up stops at the oldest entry",
       std::string("ab\n") + char(KEY_UP) + char(KEY_UP) + "!",
       "ab!",
       {"ab"},
       {"ab", kInvalid}},
      {"unprintable characters are ignored", "a\x1b\x7f\tb", "ab", {}, {}},
  };
  // A new console for each case, so no history, output or cursor position carries over.
  for (const Case& c : cases) {
    CConsole console;
    OpenFully(console);
    Type(console, c.events);
    EXPECT_EQ(console.input, c.input) << c.name;
    EXPECT_EQ(console.inputLength, static_cast<int>(c.input.size())) << c.name;
    EXPECT_EQ(Lines(console.history, console.historyCount), c.history) << c.name;
    // The welcome lines are already in the output before anything is typed, so each expectation
    // starts with them.
    std::vector<std::string> expectedOutput{kWelcome, kSecondWelcome};
    expectedOutput.insert(expectedOutput.end(), c.newOutput.begin(), c.newOutput.end());
    EXPECT_EQ(Lines(console.output, console.outputCount), expectedOutput) << c.name;
  }
}

// The commands of the table test: each says what it was given.
int g_runs = 0;
// The brackets make stray spaces visible: "\echo a  b" must give "echo [a  b]" with both inner
// spaces kept.
void EchoCommand(CConsole& console, const char* arguments) {
  ++g_runs;
  console.Print("echo [%s]", arguments);
}
// Prints nothing, so the output of a case that uses it holds only the echoed line.
void CountCommand(CConsole&, const char*) { ++g_runs; }

// Names are matched whole: both "\counter" and "\cou" miss "count", one by being longer and one by
// being shorter. The Home case shows that a command to the right of the cursor is not run, though
// its line still enters the history.
TEST_F(ConsoleTest, BackslashLinesRunTheRegisteredCommandsAndPlainLinesStayInvalid) {
  const std::vector<CConsoleCommand> table = {{"echo", "TEXT", &EchoCommand}, {"count", "", &CountCommand}};
  struct Case {
    const char* name;
    std::string events;
    std::vector<std::string> newOutput;
    int runs;
  } cases[] = {
      {"a command gets the rest of its line", "\\echo a  b\n", {"\\echo a  b", "echo [a  b]"}, 1},
      {"spaces around the name are dropped", "\\  echo   x\n", {"\\  echo   x", "echo [x]"}, 1},
      {"a command without arguments", "\\count\n", {"\\count"}, 1},
      {"the name must match whole", "\\counter\n", {"\\counter", "^6No such command; \\help lists them"}, 0},
      {"a prefix of a name is no name", "\\cou\n", {"\\cou", "^6No such command; \\help lists them"}, 0},
      {"a prefix with arguments is no name",
       "\\ech x\n",
       {"\\ech x", "^6No such command; \\help lists them"},
       0},
      {"an unknown command gets a one-line hint",
       "\\map x\n",
       {"\\map x", "^6No such command; \\help lists them"},
       0},
      {"a plain line is still invalid", "echo\n", {"echo", kInvalid}, 0},
      {"help lists the table",
       "\\help\n",
       {"\\help", "^3\\help^2 lists the commands", "^3\\echo^2 TEXT", "^3\\count^2 "},
       0},
      {"Enter after Home runs nothing", std::string("\\count") + char(KEY_HOME) + "\n", {""}, 0},
  };
  for (const Case& c : cases) {
    CConsole console;
    console.SetCommands(table);
    OpenFully(console);
    // The counter is shared by both commands and all cases, so it restarts with each case.
    g_runs = 0;
    Type(console, c.events);
    std::vector<std::string> expectedOutput{kWelcome, kSecondWelcome};
    expectedOutput.insert(expectedOutput.end(), c.newOutput.begin(), c.newOutput.end());
    EXPECT_EQ(Lines(console.output, console.outputCount), expectedOutput) << c.name;
    EXPECT_EQ(g_runs, c.runs) << c.name;
    // Known, unknown and plain lines alike leave exactly one history entry.
    EXPECT_EQ(console.historyCount, 1) << c.name;
  }
}

// An output line keeps 49 characters, colour codes included: \help must not cut a usage off.
TEST_F(ConsoleTest, HelpPutsAUsageTooLongForItsLineOnTheNextOne) {
  // These 41 characters after the 11 of "^3\spawn^2 " would make 52, over the limit of 49. Moved
  // to a line of its own behind "^2  ", the usage takes 45.
  const std::string usage = "cube|sphere|cylinder|chamfer|cone|capsule";
  const std::string fullLineUsage(39, 'u');  // "^3\\fits^2 " and these make 49 characters
  // The table holds pointers into the two strings above, so they must live as long as it is used.
  const std::vector<CConsoleCommand> table = {{"spawn", usage.c_str(), &CountCommand},
                                              {"fits", fullLineUsage.c_str(), &CountCommand}};
  CConsole console;
  console.SetCommands(table);
  OpenFully(console);
  Type(console, "\\help\n");
  std::vector<std::string> expectedOutput{kWelcome,
                                          kSecondWelcome,
                                          "\\help",
                                          "^3\\help^2 lists the commands",
                                          "^3\\spawn",
                                          "^2  " + usage,
                                          "^3\\fits^2 " + fullLineUsage};
  EXPECT_EQ(Lines(console.output, console.outputCount), expectedOutput);
}

TEST_F(ConsoleTest, OutputKeepsTheNewestFiftyLinesOfFortyNineCharacters) {
  CConsole console;
  for (int i = 0; i < 49; ++i) console.Print("line %d %s", i, std::string(60, 'x').c_str());
  EXPECT_EQ(console.outputCount, 50);
  EXPECT_EQ(std::string(console.output[0]), kSecondWelcome) << "the oldest line is gone";
  EXPECT_EQ(std::string(console.output[49]).size(), 49u);
  EXPECT_EQ(std::string(console.output[49]).substr(0, 8), "line 48 ");
}

// Entries 0 to 54 are typed and the last 50 stay, so index k holds the number k + 5.
TEST_F(ConsoleTest, HistoryKeepsFiftyEntriesAndItsCursorStaysInRange) {
  CConsole console;
  OpenFully(console);
  for (int i = 0; i < 55; ++i) Type(console, "\\" + std::to_string(i) + "\n");
  EXPECT_EQ(console.historyCount, 50);
  EXPECT_EQ(std::string(console.history[0]), "\\5");
  EXPECT_EQ(std::string(console.history[49]), "\\54");
  // The cursor was last set one past the newest entry while the table still had room; Up shows
  // the newest, and Down has nothing newer to show.
  EXPECT_EQ(console.historyCursor, 50);
  Type(console, std::string(1, KEY_UP));
  EXPECT_EQ(console.historyCursor, 49);
  EXPECT_STREQ(console.input, "\\54");
  Type(console, std::string(1, KEY_DOWN));
  EXPECT_EQ(console.historyCursor, 49);
  // Two steps back from 49 give 47, which holds 47 + 5 = 52.
  Type(console, std::string(2, KEY_UP));
  EXPECT_EQ(console.historyCursor, 47);
  EXPECT_STREQ(console.input, "\\52");
}

// The two welcome lines and the numbers 2 to 14 make exactly 15 lines, the last count at which
// Page Up has nothing to scroll to.
TEST_F(ConsoleTest, PageUpNeedsMoreThanFifteenLines) {
  CConsole console;
  OpenFully(console);
  for (int i = 2; i < 15; ++i) console.Print("%d", i);
  ASSERT_EQ(console.outputCount, 15);
  Type(console, std::string(1, KEY_PAGE_UP));
  EXPECT_EQ(console.scrollOffset, 0);
  console.Print("16th");
  // With 16 lines only one is hidden, so the second Page Up must stop at offset 1.
  Type(console, std::string(2, KEY_PAGE_UP));
  EXPECT_EQ(console.scrollOffset, 1);
}

TEST_F(ConsoleTest, OpeningTakesThreeQuartersOfASecondOfFrameTime) {
  CConsole console;
  console.OnChar('`');
  console.ProcessInput();
  // 320 pixels per second: 74 frames of 1/100 s leave it one step short of its full 240 pixels, 75
  // bring it there (up to the float sum of the steps), and the next one clamps it exactly.
  for (int frame = 0; frame < 74; ++frame) console.Slide(kFrameT);
  EXPECT_TRUE(console.open);
  // 74 steps of 3.2 pixels give 236.8.
  EXPECT_NEAR(console.height, 240.0f - 3.2f, 0.01f);
  console.Slide(kFrameT);
  EXPECT_NEAR(console.height, 240.0f, 0.01f);
  console.Slide(kFrameT);
  // Exact equality is right here because the clamp assigns the full height, while the check before
  // it must allow for the rounding of 75 additions.
  EXPECT_EQ(console.height, 240.0f);
  EXPECT_EQ(console.visibleLines, 15);
  EXPECT_TRUE(console.animating) << "the frame after it reaches the top ends the slide";
  console.Slide(kFrameT);
  EXPECT_FALSE(console.animating);
}

// At a few frames a second a person types several characters between two frames.
TEST_F(ConsoleTest, EventsOfOneFrameKeepTheirOrderAndTheirRepeats) {
  // The cursor is compared too, because equal text can hide a misplaced one: in "ab", Left, "c"
  // the cursor goes from 2 to 1, and inserting c gives "acb" with the cursor at 2.
  struct Case {
    const char* name;
    std::string events;
    std::string input;
    int cursor;
    std::vector<std::string> history;
  } cases[] = {
      {"a command", "\\spawn cube", "\\spawn cube", 11, {}},
      {"repeated characters", "aabbba", "aabbba", 6, {}},
      {"an edit key among characters", std::string("ab") + char(KEY_LEFT) + "c", "acb", 2, {}},
      {"a line entered and the next begun", "abc\nde", "de", 2, {"abc"}},
      {"backspace takes the character before it", "abx\bc", "abc", 3, {}},
      {"home, then characters", std::string("cd") + char(KEY_HOME) + "ab", "abcd", 2, {}},
  };
  // The console is opened first in frames of its own, so that the events under test share one
  // single ProcessInput call.
  for (const Case& c : cases) {
    CConsole console;
    OpenFully(console);
    TypeInOneFrame(console, c.events);
    EXPECT_EQ(console.input, c.input) << c.name;
    EXPECT_EQ(console.cursor, c.cursor) << c.name;
    EXPECT_EQ(Lines(console.history, console.historyCount), c.history) << c.name;
  }
}

// The toggle is taken at once, but the events behind it stay queued during the slide, the later
// Return included. They must come out in the order typed, so the command runs once with its whole
// argument text.
TEST_F(ConsoleTest, TypingWhileItSlidesOpenIsEnteredInOrderOnceItHasOpened) {
  const std::vector<CConsoleCommand> table = {{"light", "X Y Z", &EchoCommand}};
  CConsole console;
  console.SetCommands(table);
  g_runs = 0;
  // The toggle and the line in one frame, then the line's Return during the slide.
  TypeInOneFrame(console, "`\\light 10 50 10");
  console.Slide(kFrameT);
  Type(console, "\n");
  EXPECT_TRUE(console.open);
  EXPECT_TRUE(console.animating);
  EXPECT_EQ(g_runs, 0) << "nothing is entered before the console has opened";
  EXPECT_STREQ(console.input, "");
  for (int frame = 0; frame < 200 && console.animating; ++frame) {
    console.ProcessInput();
    console.Slide(kFrameT);
  }
  // Slide is what ends the animation, so the loop stops before another ProcessInput. This call
  // takes the events that were waiting.
  console.ProcessInput();
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(Lines(console.history, console.historyCount), (std::vector<std::string>{"\\light 10 50 10"}));
  EXPECT_EQ(std::string(console.output[console.outputCount - 1]), "echo [10 50 10]");
  EXPECT_STREQ(console.input, "");
}

// Typing into a closed console is dropped when the frame takes it, not saved for the next opening;
// otherwise the movement keys of play would turn up in the line.
TEST_F(ConsoleTest, KeysPressedWhileItIsClosedNeverReachTheLine) {
  CConsole console;
  Type(console, "123456adswxz");
  TypeInOneFrame(console, "wasd\n");
  EXPECT_EQ(console.pendingCount, 0);
  OpenFully(console);
  console.ProcessInput();
  EXPECT_STREQ(console.input, "");
  EXPECT_EQ(console.historyCount, 0);
  // In one frame: what came before the toggle was play, what came after it is for the console.
  CConsole other;
  // The toggle splits the batch: "wa" is dropped, and "bc" waits for the slide and is then
  // entered.
  TypeInOneFrame(other, "wa`bc");
  for (int frame = 0; frame < 200 && other.animating; ++frame) {
    other.ProcessInput();
    other.Slide(kFrameT);
  }
  other.ProcessInput();
  EXPECT_STREQ(other.input, "bc");
}

// The first toggle leaves "ab" waiting for the slide. The second reverses it, which discards "ab",
// and "cd" comes after that toggle, while the console is closing, so it is dropped as well.
TEST_F(ConsoleTest, ClosingDropsWhatWaitedForTheSlideAndWhatIsTypedWhileItCloses) {
  CConsole console;
  TypeInOneFrame(console, "`ab");
  console.Slide(kFrameT);
  TypeInOneFrame(console, "`cd");
  for (int frame = 0; frame < 200 && console.animating; ++frame) {
    console.ProcessInput();
    console.Slide(kFrameT);
  }
  EXPECT_FALSE(console.open);
  OpenFully(console);
  console.ProcessInput();
  EXPECT_STREQ(console.input, "");
  // Open, a character, the toggle that closes it, more characters: only the first one was typed.
  TypeInOneFrame(console, "x`yz");
  EXPECT_FALSE(console.open);
  // Closing does not clear the line: x was entered before the toggle and is still there.
  EXPECT_STREQ(console.input, "x");
}

// The cursor starts at 4 after "abcd". One key-down moves it to 3 however many frames pass, the
// repeated key-down moves it to 2, and the release moves nothing.
TEST_F(ConsoleTest, AHeldEditKeyActsOncePerKeyDownNotPerFrame) {
  CConsole console;
  OpenFully(console);
  Type(console, "abcd");
  console.OnKey(VK_LEFT, true);
  for (int frame = 0; frame < 5; ++frame) console.ProcessInput();
  EXPECT_EQ(console.cursor, 3);
  console.OnKey(VK_LEFT, true);  // the keyboard's repeat
  console.ProcessInput();
  EXPECT_EQ(console.cursor, 2);
  console.OnKey(VK_LEFT, false);
  console.ProcessInput();
  EXPECT_EQ(console.cursor, 2);
  // A tap shorter than a frame still moves the caret.
  console.OnKey(VK_HOME, true);
  console.OnKey(VK_HOME, false);
  console.ProcessInput();
  EXPECT_EQ(console.cursor, 0);
}

// Two hundred characters typed into the line: 49 are kept, the rest refused with one line, and
// the line is entered whole only by Enter.
TEST_F(ConsoleTest, ALongLineIsNeverCutIntoPieces) {
  const std::vector<CConsoleCommand> table = {{"light", "X Y Z", &EchoCommand}};
  CConsole console;
  console.SetCommands(table);
  OpenFully(console);
  g_runs = 0;
  // The command name, its backslash and the space take 7 characters, which leaves 42 of the 49 for
  // arguments. The digits that follow depend on their position, so a lost or shifted character
  // changes the text.
  std::string typed = "\\light ";
  while (typed.size() < 200) typed += static_cast<char>('0' + typed.size() % 10);
  Type(console, typed);
  EXPECT_EQ(console.input, typed.substr(0, 49));
  EXPECT_EQ(console.historyCount, 0);
  // 151 characters are refused in a row, yet the notice appears once.
  EXPECT_EQ(Lines(console.output, console.outputCount),
            (std::vector<std::string>{kWelcome, kSecondWelcome, kLineFull}));
  Type(console, "\n");
  EXPECT_EQ(g_runs, 1);
  // "echo [" with 42 characters and the closing bracket makes 49, so the answer just fits an
  // output line uncut.
  EXPECT_EQ(std::string(console.output[console.outputCount - 1]), "echo [" + typed.substr(7, 42) + "]");
}

// Nothing takes the events until ProcessInput, so the 40 beyond the capacity must be refused
// without raising the count. One call then empties the whole queue.
TEST_F(ConsoleTest, TheQueueRefusesEventsPastItsCapacity) {
  CConsole console;
  OpenFully(console);
  for (int i = 0; i < CConsole::kPendingCapacity + 40; ++i) console.OnKey(VK_HOME, true);
  EXPECT_EQ(console.pendingCount, CConsole::kPendingCapacity);
  console.ProcessInput();
  EXPECT_EQ(console.pendingCount, 0);
}

// Ten steps of 3.2 pixels bring the panel to about 32 of its 240 pixels, so the second toggle
// comes in mid-slide. The very next step must already lower it, without first finishing the
// opening.
TEST_F(ConsoleTest, TheToggleReversesASlideAtOnce) {
  CConsole console;
  console.OnChar(178);  // "²" toggles as well as "`"
  console.ProcessInput();
  for (int frame = 0; frame < 10; ++frame) console.Slide(kFrameT);
  float halfway = console.height;
  EXPECT_GT(halfway, 0.0f);
  console.OnChar('`');
  console.ProcessInput();
  EXPECT_FALSE(console.open);
  console.Slide(kFrameT);
  EXPECT_LT(console.height, halfway);
  // More steps than the short way back needs, so this also checks that the height stops at exactly
  // zero and the slide ends.
  for (int frame = 0; frame < 20; ++frame) console.Slide(kFrameT);
  EXPECT_EQ(console.height, 0.0f);
  EXPECT_FALSE(console.animating);
}

TEST_F(ConsoleTest, OversizedCharacterCodesAreIgnored) {
  CConsole console;
  console.OnChar(256);  // the first edit key's entry is no character
  console.OnChar(265);
  console.OnChar(100000);
  console.OnKey(0x41, true);  // a letter key is not an edit key
  EXPECT_EQ(console.pendingCount, 0);
  // Opening the console and taking another frame shows that none of the refused codes was kept for
  // later.
  OpenFully(console);
  console.ProcessInput();
  EXPECT_EQ(console.cursor, 0);
}

// The background is opaque in its third channel, blue, and the overlay is all zero. The open panel
// is 240 high on the 480 high virtual screen, so the top half should turn blue and the bottom half
// stay black.
TEST_F(ConsoleTest, DrawsAPanelOverTheTopOfTheScreen) {
  GLTestContext::Reset();
  ASSERT_TRUE(platform::MakeDirectories("Data/Textures"));
  std::vector<uint8_t> blue(8 * 8 * 4), dark(8 * 8 * 4, 0);
  for (size_t i = 0; i < blue.size(); i += 4) {
    blue[i + 2] = 255;
    blue[i + 3] = 255;
  }
  ASSERT_TRUE(writers::WriteTGA("Data/Textures/Console01.tga", 8, 8, 4, blue));
  ASSERT_TRUE(writers::WriteTGA("Data/Textures/Console02.tga", 8, 8, 4, dark));
  CConsole console;
  EXPECT_TRUE(console.Init());
  // The panels are drawn below from the GL textures, the decoded images already freed.
  EXPECT_TRUE(console.background.pixels.empty());
  EXPECT_TRUE(console.overlay.pixels.empty());
  console.OnChar('`');
  // Draw takes input and advances the slide as well, so no other call is needed. 80 frames cover
  // the 75 steps and the clamp.
  for (int frame = 0; frame < 80; ++frame) console.Draw(kFrameT);
  ASSERT_FLOAT_EQ(console.height, 240.0f);
  // The earlier frames have blended over each other. After clearing to black, a single draw gives
  // about 0.8 * 255 = 204 in blue.
  GLTestContext::Reset();
  console.Draw(kFrameT);
  unsigned char top[4], bottom[4];
  int width = GLTestContext::Width(), height = GLTestContext::Height();
  // Three rows below the top edge, as y counts from the bottom; the second sample, at a quarter of
  // the height, lies well under the panel.
  GLTestContext::Pixel(width / 2 + 7, height - 3, top);
  GLTestContext::Pixel(width / 2, height / 4, bottom);
  EXPECT_GT(top[2], 150) << "the background at 80 % opacity";
  EXPECT_LT(top[0], 60);
  EXPECT_LT(bottom[0] + bottom[1] + bottom[2], 10) << "the lower half of the screen is untouched";
  // Blending and texturing must be off again after Draw, so that they do not leak into what is
  // drawn next.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(ConsoleTest, InitReportsAMissingImage) {
  ASSERT_TRUE(platform::MakeDirectories("Data/Textures"));
  // Tests run in one process share a folder, so the image written by the drawing test may still be
  // there and has to go first.
  std::remove("Data/Textures/Console02.tga");
  std::vector<uint8_t> grey(8 * 8 * 4, 128);
  ASSERT_TRUE(writers::WriteTGA("Data/Textures/Console01.tga", 8, 8, 4, grey));
  CConsole console;
  // One missing image is enough for Init to return false.
  EXPECT_FALSE(console.Init());
  EXPECT_NE(console.background.id, 0u) << "the image that exists is still loaded";
  EXPECT_TRUE(console.overlayReady);
}

}  // namespace
