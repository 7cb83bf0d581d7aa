#include "text/Console.h"

#include "platform/InputDevices.h"
#include "renderer/GLState.h"
#include "renderer/Orthographic.h"
#include "renderer/TexturedRect.h"
#include "text/ColoredText.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxLineCharacters = CConsole::kLineLength - 1;
constexpr int kPageLines = 15;
constexpr int kOpenToggle = 178;  // the "²" key of European keyboards
constexpr int kToggle = 96;       // "`"
constexpr float kVirtualHeight = 480.0f;
constexpr float kLinePixels = 16.0f;

// The two textures scroll slowly over the whole life of the program, not per console.
float backgroundScroll = 0.0f;
float overlayScroll = 0.0f;

// Appends a line to a fixed table of lines; when the table is full the oldest line is dropped.
// Returns true when the table was not full before.
bool AppendLine(char (&lines)[CConsole::kLineCount][CConsole::kLineLength], int& count, const char* text) {
  bool hadRoom = count < CConsole::kLineCount;
  if (!hadRoom) {
    std::memmove(lines[0], lines[1], sizeof(lines[0]) * (CConsole::kLineCount - 1));
    count = CConsole::kLineCount - 1;
  }
  std::snprintf(lines[count], CConsole::kLineLength, "%.*s", kMaxLineCharacters, text);
  ++count;
  return hadRoom;
}

int PendingEntryOf(unsigned virtualKey) {
  switch (virtualKey) {
    case VK_LEFT:
      return CConsole::PENDING_LEFT;
    case VK_RIGHT:
      return CConsole::PENDING_RIGHT;
    case VK_UP:
      return CConsole::PENDING_UP;
    case VK_DOWN:
      return CConsole::PENDING_DOWN;
    case VK_DELETE:
      return CConsole::PENDING_DELETE;
    case VK_HOME:
      return CConsole::PENDING_HOME;
    case VK_END:
      return CConsole::PENDING_END;
    case VK_PRIOR:
      return CConsole::PENDING_PAGE_UP;
    case VK_NEXT:
      return CConsole::PENDING_PAGE_DOWN;
    default:
      return -1;
  }
}

}  // namespace

CConsole::CConsole() {
  InitColoredText();
  Print("Welcome to Orvel Engine's Console!");
  Print("The First Console With No Commands In Universe!");
}

bool CConsole::Init() {
  bool loaded = true;
  CTexture* textures[2] = {&background, &overlay};
  const char* paths[2] = {"Data//Textures//Console01.tga", "Data//Textures//Console02.tga"};
  for (int i = 0; i < 2; ++i) {
    if (!textures[i]->LoadImageFile(paths[i])) {
      loaded = false;
      continue;
    }
    textures[i]->SetUploadParams(TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT, MIPMAPS_BY_HARDWARE,
                                 0.0f);
    textures[i]->Upload();
    // The panels are drawn from the GL texture alone.
    textures[i]->ReleaseImage();
  }

  overlayReady = true;
  return loaded;
}

// The console's 2D state, saved before the panel and restored after the text.
void CConsole::BeginOverlay() {
  if (!overlayReady) return;
  GLState().PushAttributes(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
  PushOrthographic(virtualWidth, kVirtualHeight);
  SetDrawColor(1, 1, 1);
  GLState().Enable(GL_TEXTURE_2D);
  GLState().Enable(GL_BLEND);
  GLState().BindTexture(GL_TEXTURE_2D, background.id);
}

void CConsole::EndOverlay() {
  if (!overlayReady) return;
  PopOrthographic();
  GLState().PopAttributes();
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  GLState().Disable(GL_TEXTURE_2D);
  GLState().BlendFunc(GL_ONE, GL_ONE);
  GLState().Disable(GL_BLEND);
}

void CConsole::SetScreenSize(int width, int height) {
  const float wanted = VirtualScreenWidth(width, height);
  SetColoredTextWidth(wanted);
  virtualWidth = wanted;
}

// A key-up changes nothing: the key-down message already queued its one event.
void CConsole::OnKey(unsigned virtualKey, bool down) {
  int entry = PendingEntryOf(virtualKey);
  if (entry >= 0 && down) Queue(entry);
}

void CConsole::OnChar(unsigned code) {
  if (code < kCharacterCount) Queue(static_cast<int>(code));
}

void CConsole::Queue(int entry) {
  if (pendingCount >= kPendingCapacity) return;
  pending[pendingCount++] = static_cast<unsigned short>(entry);
}

void CConsole::Print(const char* format, ...) {
  if (!format) return;
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  AppendOutput(text);
}

void CConsole::RunCommand(const char* line) {
  while (*line == ' ') ++line;
  size_t nameLength = 0;
  while (line[nameLength] && line[nameLength] != ' ') ++nameLength;
  const char* arguments = line + nameLength;
  while (*arguments == ' ') ++arguments;
  if (nameLength == 4 && std::strncmp(line, "help", 4) == 0) {
    Print("^3\\help^2 lists the commands");
    for (const CConsoleCommand& command : commands) {
      // A line keeps 49 characters, colour codes included: a longer entry puts its usage below.
      if (std::strlen(command.name) + std::strlen(command.usage) + 6 <= kMaxLineCharacters) {
        Print("^3\\%s^2 %s", command.name, command.usage);
      } else {
        Print("^3\\%s", command.name);
        Print("^2  %s", command.usage);
      }
    }
    return;
  }
  for (const CConsoleCommand& command : commands) {
    if (std::strlen(command.name) == nameLength && std::strncmp(line, command.name, nameLength) == 0) {
      if (command.run) command.run(*this, arguments);
      return;
    }
  }
  Print("^6No such command; \\help lists them");
}

void CConsole::AppendOutput(const char* text) { AppendLine(output, outputCount, text); }

void CConsole::AppendHistory(const char* text) {
  if (AppendLine(history, historyCount, text)) historyCursor = historyCount;
}

void CConsole::ClearInput() {
  std::memset(input, 0, sizeof input);
  cursor = 0;
  inputLength = 0;
}

// Enter: every line goes to the history; a line that does not start with a backslash is echoed and
// answered as invalid. A backslash line is echoed and run when there are commands, and otherwise
// only kept. With the caret at the start the line is cut there, so only an empty line reaches the
// output.
void CConsole::Submit() {
  AppendHistory(input);
  if (cursor != 0) {
    if (input[0] != '\\') {
      AppendOutput(input);
      AppendOutput("^6Invalid command!");
    } else if (!commands.empty()) {
      char line[kLineLength] = {};
      std::snprintf(line, sizeof line, "%s", input + 1);
      AppendOutput(input);
      RunCommand(line);
    }
  } else {
    AppendOutput("");
  }
  ClearInput();
}

// The input line holds at most 49 characters. A character typed into a full line is refused and
// the line stays as it is, to be edited or entered; the console says so once, not for every
// refused character.
void CConsole::InsertCharacter(char character) {
  if (inputLength >= kMaxLineCharacters) {
    if (!lineFullSaid) Print("^6The line is full (%d characters)", kMaxLineCharacters);
    lineFullSaid = true;
    return;
  }
  lineFullSaid = false;
  if (cursor < inputLength)
    std::memmove(input + cursor + 1, input + cursor, static_cast<size_t>(inputLength - cursor));
  input[cursor] = character;
  ++cursor;
  ++inputLength;
  input[inputLength] = '\0';
}

void CConsole::SetInputFromHistory() {
  std::snprintf(input, sizeof input, "%s", history[historyCursor]);
  inputLength = static_cast<int>(std::strlen(input));
  cursor = inputLength;
}

// The events are taken in the order they came. The toggle characters open and close the console
// wherever they fall; what comes after an opening toggle waits until the slide has ended, and
// what is typed while the console is closed or closing belongs to the scene, not to the line.
void CConsole::ProcessInput() {
  int kept = 0;
  for (int i = 0; i < pendingCount; ++i) {
    const int entry = pending[i];
    if (entry == kOpenToggle || entry == kToggle) {
      open = !open;
      animating = 1;
      if (!open) kept = 0;
      continue;
    }
    if (!open) continue;
    if (animating) {
      pending[kept++] = static_cast<unsigned short>(entry);
      continue;
    }
    Act(entry);
  }
  pendingCount = kept;
}

void CConsole::Act(int entry) {
  switch (entry) {
    case 8:
      if (cursor > 0) {
        std::memmove(input + cursor - 1, input + cursor, static_cast<size_t>(inputLength - cursor + 1));
        --cursor;
        --inputLength;
      }
      break;
    case 9:
      // A beep on Windows; there is nothing to sound here.
      break;
    case 10:
    case 13:
      Submit();
      break;
    case PENDING_LEFT:
      if (cursor > 0) --cursor;
      break;
    case PENDING_RIGHT:
      if (cursor < inputLength) ++cursor;
      break;
    case PENDING_UP:
      if (historyCursor > 0) {
        --historyCursor;
        SetInputFromHistory();
      }
      break;
    case PENDING_DOWN:
      if (historyCursor < historyCount - 1) {
        ++historyCursor;
        SetInputFromHistory();
      }
      break;
    case PENDING_DELETE:
      if (cursor < inputLength) {
        std::memmove(input + cursor, input + cursor + 1, static_cast<size_t>(inputLength - cursor));
        --inputLength;
      }
      break;
    case PENDING_HOME:
      cursor = 0;
      break;
    case PENDING_END:
      cursor = inputLength;
      break;
    case PENDING_PAGE_UP:
      if (scrollOffset < outputCount - kPageLines) ++scrollOffset;
      break;
    case PENDING_PAGE_DOWN:
      if (scrollOffset > 0) --scrollOffset;
      break;
    default:
      if (entry < kCharacterCount && std::isprint(entry)) InsertCharacter(static_cast<char>(entry));
      break;
  }
}

// t is the frame time times 400, so the console slides at 320 virtual pixels per second.
void CConsole::Slide(float t) {
  if (!animating) return;
  float step = t * slideSpeed * 0.01f;
  if (!open) {
    if (height > 0.0f) {
      height -= step;
      if (height < 0.0f) height = 0.0f;
    } else {
      animating = 0;
    }
  } else {
    if (height < maxHeight) {
      height += step;
      if (height > maxHeight) height = maxHeight;
    } else {
      animating = 0;
    }
  }
  visibleLines = static_cast<int>(height / kLinePixels);
}

void CConsole::Draw(float t) {
  ProcessInput();
  Slide(t);
  if (height != 0.0f) {
    DrawPanel();
    backgroundScroll += t * 0.00002f;
    overlayScroll += t * 0.0001f;
    SetDrawColor(1, 1, 1);
    if (height > kLinePixels) {
      int h = static_cast<int>(height);
      // The banner keeps its place at the right-hand end.
      PrintColored(static_cast<int>(virtualWidth) - 220, 488 - h, 9, "      ^2Orvel Engine v1.0");
      PrintColored(0, 482 - h, 12, ">%s", input);
      PrintColored(12 * cursor + 12, 480 - h, 10, "_");
      for (int i = scrollOffset; i < scrollOffset + visibleLines - 1 && i < outputCount; ++i)
        PrintColored(0, 498 - h + 16 * (i - scrollOffset), 12, "^2%s", output[outputCount - 1 - i]);
    }
    EndOverlay();
  }
  SetDrawColor(1, 1, 1, 1);
}

// The panel: the background at 80 % opacity, the overlay added on top with its own faster scroll,
// and a yellow line along the lower edge.
void CConsole::DrawPanel() {
  float bottom = kVirtualHeight - height;
  // Two repeats of the textures across 640 columns, more on a wider screen: they are not stretched.
  const float uSpan = 2.0f * virtualWidth / 640.0f;
  BeginOverlay();
  GLState().BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  SetDrawColor(1, 1, 1, 0.8f);
  GLState().BindTexture(GL_TEXTURE_2D, background.id);
  CTexturedRect panel;
  panel.y0 = bottom;
  panel.x1 = virtualWidth;
  panel.y1 = kVirtualHeight;
  panel.u0 = backgroundScroll;
  panel.u1 = backgroundScroll + uSpan;
  panel.v1 = 1.0f;
  DrawTexturedRect(panel);

  GLState().DepthFunc(GL_LEQUAL);
  GLState().BlendFunc(GL_ONE, GL_ONE);
  GLState().BindTexture(GL_TEXTURE_2D, overlay.id);
  float u0 = 10 * backgroundScroll;
  panel.u0 = u0;
  panel.u1 = u0 + uSpan;
  panel.v0 = overlayScroll;
  panel.v1 = overlayScroll + 1;
  DrawTexturedRect(panel);

  GLState().Disable(GL_BLEND);
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  SetDrawColor(1, 1, 0);
  CImmediateBatch edge(BATCH_LINES);
  edge.Vertex(0.0f, bottom);
  edge.Vertex(virtualWidth, bottom);
}
