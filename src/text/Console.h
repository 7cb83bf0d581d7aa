#pragma once
// The drop-down console: a scroll-back of output lines and an editable input line with a history,
// sliding in over the top of the screen. The window procedure only queues key and character events
// in the order they come; the frame consumes them, so typing while the console slides open is kept
// until it has opened, and typing while it is closed is not for it. A plain entered line is
// answered as invalid; a line that starts with a backslash
// runs a command from the table the application registers, and with no table it is only kept in
// the history.

#include "resources/Texture.h"
#include "renderer/GLExtensions.h"

#include <vector>

class CConsole;

// One console command: "\name arguments" runs it with the text after the name (leading spaces
// dropped). The console itself answers "\help" from the table.
struct CConsoleCommand {
  const char* name = "";
  const char* usage = "";  // the arguments, as \help shows them
  void (*run)(CConsole& console, const char* arguments) = nullptr;
};

class CConsole {
 public:
  static constexpr int kLineCount = 50;   // lines of output and entries of history
  static constexpr int kLineLength = 50;  // bytes per line, terminator included
  // A pending event is a character code (below kCharacterCount) or one of the edit keys below.
  static constexpr int kCharacterCount = 256;
  // Events queued between two frames; past this many the newest are refused.
  static constexpr int kPendingCapacity = 256;
  // Pending entries past the 256 characters: the edit keys.
  enum {
    PENDING_LEFT = kCharacterCount,
    PENDING_RIGHT,
    PENDING_UP,
    PENDING_DOWN,
    PENDING_DELETE,
    PENDING_HOME,
    PENDING_END,
    PENDING_PAGE_UP,
    PENDING_PAGE_DOWN
  };

  // Needs the GL context: it builds the coloured text printer.
  CConsole();
  CConsole(const CConsole&) = delete;
  CConsole& operator=(const CConsole&) = delete;

  // Loads the two scrolling textures and builds the console's 2D state lists. False when either
  // image is missing; the console then draws with whatever textures exist.
  bool Init();

  // WM_KEYDOWN (down true) and WM_KEYUP with a Windows virtual-key code. Each key-down message
  // of an edit key is one event, so a held key repeats at the keyboard's rate, not every frame.
  void OnKey(unsigned virtualKey, bool down);
  // WM_CHAR with a character code; every character counts, repeats too.
  void OnChar(unsigned code);
  // The commands that backslash lines run, in the order \help lists them.
  void SetCommands(const std::vector<CConsoleCommand>& table) { commands = table; }
  // Runs one command line (without the backslash): the command's output, or a one-line hint.
  void RunCommand(const char* line);

  // Appends one output line.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Lays the console out for a window of width x height pixels: it spans the width, its text keeps
  // its size relative to the height.
  void SetScreenSize(int width, int height);

  // Once per frame with the frame time times 400: consumes the pending events, slides and draws.
  void Draw(float t);

  // The first two steps of Draw, without GL.
  void ProcessInput();
  void Slide(float t);

  char output[kLineCount][kLineLength] = {};
  int outputCount = 0;
  char history[kLineCount][kLineLength] = {};
  int historyCount = 0;
  int historyCursor = 0;
  char input[kLineLength] = {};
  int cursor = 0;
  int inputLength = 0;
  unsigned short pending[kPendingCapacity] = {};  // entries in the order they came
  int pendingCount = 0;
  int scrollOffset = 0;
  int visibleLines = 0;
  unsigned char open = 0;
  unsigned char animating = 0;
  float maxHeight = 240.0f;
  float height = 0.0f;
  float slideSpeed = 80.0f;
  float virtualWidth = 640.0f;  // of the 480-row virtual screen
  CTexture background;
  CTexture overlay;
  bool overlayReady = false;  // set by Init; before it the panel is drawn in the state it finds
  std::vector<CConsoleCommand> commands;

 private:
  bool lineFullSaid = false;  // the full line was reported; again only after a character fits

  void BeginOverlay();
  void EndOverlay();
  void AppendOutput(const char* text);
  void AppendHistory(const char* text);
  void ClearInput();
  void Queue(int entry);
  void Act(int entry);
  void Submit();
  void InsertCharacter(char character);
  void SetInputFromHistory();
  void DrawPanel();
};
