/*
 * Keeps a keyboard state and a mouse state in the manner of DirectInput, fed by SDL events. The
 * handlers in detail update the shared tables as PumpEvents delivers events, and pass input on to
 * an optional recorder. ReadKeyboardState and ReadMouseState pump first, then copy the tables out
 * and reset what counts as "since the last read". Losing the focus clears the tables and makes
 * both reads fail until the matching Acquire call. The Inject functions only push SDL events, so
 * scripted input takes effect at the next pump, through the same handlers as a real key or click.
 */
#include "platform/InputDevices.h"

#include "platform/WindowState.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

// Indexed by DIK code, not by SDL scancode. Only 0x80 (held) and 0 (up) are ever stored.
unsigned char g_keyState[256] = {};
// Keys and buttons that went down since the last read: a tap shorter than a frame goes down and up
// between two reads and still reads as down once.
bool g_keyPressed[256] = {};
bool g_buttonPressed[4] = {};
// The motion fields add up until ReadMouseState zeroes them; the buttons hold the present state
// and survive a read.
MouseState g_mouse;
// Set together by OnFocusLost but cleared separately, so acquiring the keyboard again does not
// bring the mouse back.
bool g_keyboardLost = false;
bool g_mouseLost = false;

// Ties a physical key position to its DIK code and script name; the lookups below search the table
// from either the scancode or the name.
struct KeyEntry {
  SDL_Scancode scancode;
  unsigned char dik;
  const char* name;  // the name input scripts use
};

// One table for the whole keyboard, numeric keypad included.
const KeyEntry kKeys[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE, "Escape"},
    {SDL_SCANCODE_1, DIK_1, "1"},
    {SDL_SCANCODE_2, DIK_2, "2"},
    {SDL_SCANCODE_3, DIK_3, "3"},
    {SDL_SCANCODE_4, DIK_4, "4"},
    {SDL_SCANCODE_5, DIK_5, "5"},
    {SDL_SCANCODE_6, DIK_6, "6"},
    {SDL_SCANCODE_7, DIK_7, "7"},
    {SDL_SCANCODE_8, DIK_8, "8"},
    {SDL_SCANCODE_9, DIK_9, "9"},
    {SDL_SCANCODE_0, DIK_0, "0"},
    {SDL_SCANCODE_MINUS, DIK_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS, "Equals"},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK, "Backspace"},
    {SDL_SCANCODE_TAB, DIK_TAB, "Tab"},
    {SDL_SCANCODE_Q, DIK_Q, "Q"},
    {SDL_SCANCODE_W, DIK_W, "W"},
    {SDL_SCANCODE_E, DIK_E, "E"},
    {SDL_SCANCODE_R, DIK_R, "R"},
    {SDL_SCANCODE_T, DIK_T, "T"},
    {SDL_SCANCODE_Y, DIK_Y, "Y"},
    {SDL_SCANCODE_U, DIK_U, "U"},
    {SDL_SCANCODE_I, DIK_I, "I"},
    {SDL_SCANCODE_O, DIK_O, "O"},
    {SDL_SCANCODE_P, DIK_P, "P"},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET, "LeftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET, "RightBracket"},
    {SDL_SCANCODE_RETURN, DIK_RETURN, "Return"},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL, "LeftControl"},
    {SDL_SCANCODE_A, DIK_A, "A"},
    {SDL_SCANCODE_S, DIK_S, "S"},
    {SDL_SCANCODE_D, DIK_D, "D"},
    {SDL_SCANCODE_F, DIK_F, "F"},
    {SDL_SCANCODE_G, DIK_G, "G"},
    {SDL_SCANCODE_H, DIK_H, "H"},
    {SDL_SCANCODE_J, DIK_J, "J"},
    {SDL_SCANCODE_K, DIK_K, "K"},
    {SDL_SCANCODE_L, DIK_L, "L"},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE, "Apostrophe"},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE, "Grave"},
    {SDL_SCANCODE_LSHIFT, DIK_LSHIFT, "LeftShift"},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_Z, DIK_Z, "Z"},
    {SDL_SCANCODE_X, DIK_X, "X"},
    {SDL_SCANCODE_C, DIK_C, "C"},
    {SDL_SCANCODE_V, DIK_V, "V"},
    {SDL_SCANCODE_B, DIK_B, "B"},
    {SDL_SCANCODE_N, DIK_N, "N"},
    {SDL_SCANCODE_M, DIK_M, "M"},
    {SDL_SCANCODE_COMMA, DIK_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, DIK_SLASH, "Slash"},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT, "RightShift"},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY, "KPMultiply"},
    {SDL_SCANCODE_LALT, DIK_LMENU, "LeftAlt"},
    {SDL_SCANCODE_SPACE, DIK_SPACE, "Space"},
    {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL, "CapsLock"},
    {SDL_SCANCODE_F1, DIK_F1, "F1"},
    {SDL_SCANCODE_F2, DIK_F2, "F2"},
    {SDL_SCANCODE_F3, DIK_F3, "F3"},
    {SDL_SCANCODE_F4, DIK_F4, "F4"},
    {SDL_SCANCODE_F5, DIK_F5, "F5"},
    {SDL_SCANCODE_F6, DIK_F6, "F6"},
    {SDL_SCANCODE_F7, DIK_F7, "F7"},
    {SDL_SCANCODE_F8, DIK_F8, "F8"},
    {SDL_SCANCODE_F9, DIK_F9, "F9"},
    {SDL_SCANCODE_F10, DIK_F10, "F10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK, "NumLock"},
    {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL, "ScrollLock"},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7, "KP7"},
    {SDL_SCANCODE_KP_8, DIK_NUMPAD8, "KP8"},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9, "KP9"},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT, "KPMinus"},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4, "KP4"},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5, "KP5"},
    {SDL_SCANCODE_KP_6, DIK_NUMPAD6, "KP6"},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD, "KPPlus"},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1, "KP1"},
    {SDL_SCANCODE_KP_2, DIK_NUMPAD2, "KP2"},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3, "KP3"},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0, "KP0"},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL, "KPPeriod"},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102, "OEM102"},
    {SDL_SCANCODE_F11, DIK_F11, "F11"},
    {SDL_SCANCODE_F12, DIK_F12, "F12"},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER, "KPEnter"},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL, "RightControl"},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE, "KPDivide"},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ, "PrintScreen"},
    {SDL_SCANCODE_RALT, DIK_RMENU, "RightAlt"},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE, "Pause"},
    {SDL_SCANCODE_HOME, DIK_HOME, "Home"},
    {SDL_SCANCODE_UP, DIK_UP, "Up"},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR, "PageUp"},
    {SDL_SCANCODE_LEFT, DIK_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, DIK_RIGHT, "Right"},
    {SDL_SCANCODE_END, DIK_END, "End"},
    {SDL_SCANCODE_DOWN, DIK_DOWN, "Down"},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT, "PageDown"},
    {SDL_SCANCODE_INSERT, DIK_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, DIK_DELETE, "Delete"},
    {SDL_SCANCODE_LGUI, DIK_LWIN, "LeftWindows"},
    {SDL_SCANCODE_RGUI, DIK_RWIN, "RightWindows"},
    {SDL_SCANCODE_APPLICATION, DIK_APPS, "Apps"},
};

// Null for a key outside the table; OnKey then ignores that key altogether.
const KeyEntry* FindByScancode(SDL_Scancode scancode) {
  for (const KeyEntry& key : kKeys)
    if (key.scancode == scancode) return &key;
  return nullptr;
}

const KeyEntry* FindByName(const char* name) {
  // strcasecmp must not be given a null pointer, so a missing name is treated as an unknown one.
  if (!name) return nullptr;
  for (const KeyEntry& key : kKeys)
    if (strcasecmp(key.name, name) == 0) return &key;
  return nullptr;
}

// SDL_PushEvent returns 1 when the event is queued, 0 when a filter dropped it and a negative
// number on error, so only 1 counts as success.
bool PushEvent(SDL_Event& event) { return detail::InitVideo() && SDL_PushEvent(&event) == 1; }

InputRecorder g_recorder;

void Record(InputEvent::Kind kind, const std::string& name, bool down, int x, int y) {
  // An empty std::function throws when called, so without a recorder nothing is built or sent.
  if (!g_recorder) return;
  InputEvent event;
  event.kind = kind;
  event.name = name;
  event.down = down;
  event.x = x;
  event.y = y;
  g_recorder(event);
}

}  // namespace

namespace detail {
void OnKey(SDL_Scancode scancode, bool down) {
  const KeyEntry* key = FindByScancode(scancode);
  if (!key) return;
  // Compared before the store below: a key repeat arrives as another down on a key that is already
  // down, and must not be recorded again.
  const bool wasDown = (g_keyState[key->dik] & 0x80) != 0;
  if (wasDown != down) Record(InputEvent::KEY, key->name, down, 0, 0);
  g_keyState[key->dik] = down ? 0x80 : 0;
  // Kept apart from the state because a down and an up within one pump leave g_keyState at 0; this
  // flag still tells the next read about the press.
  if (down) g_keyPressed[key->dik] = true;
}
void OnMouseMotion(int dx, int dy) {
  // Each motion is recorded by itself, while the state only keeps the sum: 3 then 4 makes two
  // recorded events but lX = 7.
  Record(InputEvent::MOUSE, "", false, dx, dy);
  g_mouse.lX += dx;
  g_mouse.lY += dy;
}
void OnMouseButton(int button, bool down) {
  // Keeps the index inside the two four-element button arrays.
  if (button < 0 || button >= 4) return;
  if (((g_mouse.buttons[button] & 0x80) != 0) != down) Record(InputEvent::BUTTON, "", down, button, 0);
  g_mouse.buttons[button] = down ? 0x80 : 0;
  if (down) g_buttonPressed[button] = true;
}
void OnMouseWheel(int delta) {
  // The delta counts 120 per wheel step, the recorder counts steps: 240 adds 240 to lZ and is
  // recorded as 2.
  Record(InputEvent::WHEEL, "", false, delta / 120, 0);
  g_mouse.lZ += delta;
}
void OnText(const char* utf8) {
  if (utf8 && *utf8) Record(InputEvent::TEXT, utf8, false, 0, 0);
}
void OnFocusGained() { Record(InputEvent::FOCUS, "", true, 0, 0); }
void OnFocusLost() {
  Record(InputEvent::FOCUS, "", false, 0, 0);
  // A foreground device loses its state with the focus; keys released meanwhile are never seen.
  g_keyboardLost = true;
  g_mouseLost = true;
  memset(g_keyState, 0, sizeof(g_keyState));
  memset(g_keyPressed, 0, sizeof(g_keyPressed));
  memset(g_buttonPressed, 0, sizeof(g_buttonPressed));
  // Also drops motion not yet read, so the first read after AcquireMouse does not deliver movement
  // from before the loss. The recorder gets the focus event only, not a release for each cleared
  // key; InjectFocus(false) clears them the same way on replay.
  g_mouse = MouseState();
}
}  // namespace detail

bool ReadKeyboardState(unsigned char state[256]) {
  detail::PumpEvents();
  // Tested after the pump, so a focus loss found by this very call already makes it fail. The
  // caller's array is then left untouched.
  if (g_keyboardLost) return false;
  for (int code = 0; code < 256; ++code) {
    // The press flag wins over the present state and is used up here: a key tapped between two
    // reads gives 0x80 now and 0 next time.
    state[code] = g_keyPressed[code] ? 0x80 : g_keyState[code];
    g_keyPressed[code] = false;
  }
  return true;
}

bool AcquireKeyboard() {
  // Leaves the tables alone, so a key that went down after the loss but before this call is seen
  // by the next read.
  g_keyboardLost = false;
  return true;
}

bool ReadMouseState(MouseState& state) {
  detail::PumpEvents();
  if (g_mouseLost) return false;
  // Short clicks are added to the caller's copy only; g_mouse keeps the real button state for the
  // next read.
  state = g_mouse;
  for (int button = 0; button < 4; ++button) {
    if (g_buttonPressed[button]) state.buttons[button] = 0x80;
    g_buttonPressed[button] = false;
  }
  g_mouse.lX = g_mouse.lY = g_mouse.lZ = 0;
  return true;
}

bool AcquireMouse() {
  g_mouseLost = false;
  return true;
}

// Replaces the previous recorder; an empty function stops the recording.
void SetInputRecorder(InputRecorder recorder) { g_recorder = std::move(recorder); }

char CharacterOfKey(const char* keyName) {
  const KeyEntry* key = FindByName(keyName);
  if (!key || !detail::InitVideo()) return 0;
  // Follows the current keyboard layout: on a US one "W" gives 'w' (119). Escape gives 27, below
  // the printable range 32 to 126, and so 0.
  const SDL_Keycode sym = SDL_GetKeyFromScancode(key->scancode);
  return sym >= 32 && sym < 127 ? static_cast<char>(sym) : 0;
}

unsigned char DIKFromName(const char* name) {
  const KeyEntry* key = FindByName(name);
  // 0 can stand for "unknown" because no table entry uses it; the lowest code is DIK_ESCAPE, 1.
  return key ? key->dik : 0;
}

const char* KeyNameList() {
  // Filled on the first call and not changed afterwards, so the returned pointer stays valid.
  static std::string list;
  if (list.empty())
    for (const KeyEntry& key : kKeys) list.append(key.name).append(" ");
  return list.c_str();
}

bool InjectKey(const char* keyName, bool down, bool typeCharacter) {
  const KeyEntry* key = FindByName(keyName);
  if (!key) return false;
  // Zeroed, so the event counts as a first press and not as a repeat.
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key->scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(key->scancode);
  if (!PushEvent(event)) return false;
  // A real keyboard also types the key's character, which the console reads; a script does too.
  const SDL_Keycode sym = event.key.keysym.sym;
  // Pushed after the key event, so WM_KEYDOWN comes before WM_CHAR. Backspace, Tab, Return and
  // Escape are below 32 and are left out here, because TranslateEvent posts their characters
  // itself.
  if (down && typeCharacter && sym >= 32 && sym < 127) {
    const char text[2] = {static_cast<char>(sym), '\0'};
    InjectText(text);
  }
  return true;
}

void InjectText(const char* utf8) {
  if (!utf8) return;
  // SDL carries at most 31 bytes of text per event.
  size_t length = strlen(utf8);
  // 70 bytes go out as events of 30, 30 and 10. The event is zeroed on each round, so the copied
  // bytes are always followed by a terminator.
  for (size_t start = 0; start < length; start += 30) {
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    strncpy(event.text.text, utf8 + start, 30);
    PushEvent(event);
  }
}

void InjectMouseMotion(int dx, int dy) {
  SDL_Event event = {};
  event.type = SDL_MOUSEMOTION;
  // Only the relative fields are filled, as TranslateEvent reads no others.
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  PushEvent(event);
}

void InjectMouseButton(int button, bool down) {
  // Indexed by the DirectInput button number; it must stay the inverse of the button switch in
  // TranslateEvent.
  static const Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
  if (button < 0 || button > 3) return;
  SDL_Event event = {};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = kButtons[button];
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  PushEvent(event);
}

void InjectMouseWheel(int delta) {
  SDL_Event event = {};
  event.type = SDL_MOUSEWHEEL;
  // Counted in wheel steps: TranslateEvent multiplies by 120, so 2 here becomes 240 in lZ.
  event.wheel.y = delta;
  PushEvent(event);
}

void InjectFocus(bool gained) {
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  // The window ID stays 0, which does no harm because TranslateEvent hands every event to the main
  // window. An injected loss makes the next device reads fail, as a real one does.
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  PushEvent(event);
}

}  // namespace platform
