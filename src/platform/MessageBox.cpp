/*
 * Answers a Win32-style message box call in one of three ways, tried in order: the recorder if one
 * is set, an SDL box if the run is interactive, and otherwise a line on standard error with a
 * fixed answer.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace platform {
namespace {
bool g_interactive = false;
MessageBoxRecorder g_recorder;
}  // namespace

void SetInteractiveMessageBoxes(bool interactive) { g_interactive = interactive; }
void SetMessageBoxRecorder(MessageBoxRecorder recorder) { g_recorder = std::move(recorder); }

}  // namespace platform

int MessageBoxA(HWND, const char* text, const char* caption, unsigned type) {
  const char* shownText = text ? text : "";
  const char* shownCaption = caption ? caption : "Error";
  const bool yesNo = (type & 0xF) == MB_YESNO;
  if (platform::g_recorder) return platform::g_recorder(shownText, shownCaption, type);

  if (platform::g_interactive) {
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    const SDL_MessageBoxButtonData okButton[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"}};
    SDL_MessageBoxData box = {};
    // The warning icon's 0x30 contains the error icon's 0x10, so both bits must match: 0x10 & 0x30
    // is 0x10, an error.
    box.flags =
        (type & MB_ICONEXCLAMATION) == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_ERROR;
    box.title = shownCaption;
    box.message = shownText;
    box.numbuttons = yesNo ? 2 : 1;
    box.buttons = yesNo ? yesNoButtons : okButton;
    int pressed = 0;
    // A failed box, or one closed without a button, falls through to the printed text and fixed
    // answer.
    if (SDL_ShowMessageBox(&box, &pressed) == 0 && pressed > 0) return pressed;
  }
  fprintf(stderr, "[%s] %s\n", shownCaption, shownText);
  return yesNo ? IDYES : IDOK;
}
