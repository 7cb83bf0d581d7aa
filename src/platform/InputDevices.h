#pragma once
// The DirectInput 8 keyboard and mouse as the engine reads them: a 256-byte keyboard state indexed
// by DIK scan code (bit 7 = down) and a mouse state of relative motion and four buttons. Both are
// kept from the window's events (real or scripted), so they change only when messages are pumped.

#include <cstdint>
#include <functional>
#include <string>

// DirectInput scan codes.
enum : unsigned char {
  DIK_ESCAPE = 0x01,
  DIK_1 = 0x02,
  DIK_2 = 0x03,
  DIK_3 = 0x04,
  DIK_4 = 0x05,
  DIK_5 = 0x06,
  DIK_6 = 0x07,
  DIK_7 = 0x08,
  DIK_8 = 0x09,
  DIK_9 = 0x0A,
  DIK_0 = 0x0B,
  DIK_MINUS = 0x0C,
  DIK_EQUALS = 0x0D,
  DIK_BACK = 0x0E,
  DIK_TAB = 0x0F,
  DIK_Q = 0x10,
  DIK_W = 0x11,
  DIK_E = 0x12,
  DIK_R = 0x13,
  DIK_T = 0x14,
  DIK_Y = 0x15,
  DIK_U = 0x16,
  DIK_I = 0x17,
  DIK_O = 0x18,
  DIK_P = 0x19,
  DIK_LBRACKET = 0x1A,
  DIK_RBRACKET = 0x1B,
  DIK_RETURN = 0x1C,
  DIK_LCONTROL = 0x1D,
  DIK_A = 0x1E,
  DIK_S = 0x1F,
  DIK_D = 0x20,
  DIK_F = 0x21,
  DIK_G = 0x22,
  DIK_H = 0x23,
  DIK_J = 0x24,
  DIK_K = 0x25,
  DIK_L = 0x26,
  DIK_SEMICOLON = 0x27,
  DIK_APOSTROPHE = 0x28,
  DIK_GRAVE = 0x29,
  DIK_LSHIFT = 0x2A,
  DIK_BACKSLASH = 0x2B,
  DIK_Z = 0x2C,
  DIK_X = 0x2D,
  DIK_C = 0x2E,
  DIK_V = 0x2F,
  DIK_B = 0x30,
  DIK_N = 0x31,
  DIK_M = 0x32,
  DIK_COMMA = 0x33,
  DIK_PERIOD = 0x34,
  DIK_SLASH = 0x35,
  DIK_RSHIFT = 0x36,
  DIK_MULTIPLY = 0x37,
  DIK_LMENU = 0x38,
  DIK_SPACE = 0x39,
  DIK_CAPITAL = 0x3A,
  DIK_F1 = 0x3B,
  DIK_F2 = 0x3C,
  DIK_F3 = 0x3D,
  DIK_F4 = 0x3E,
  DIK_F5 = 0x3F,
  DIK_F6 = 0x40,
  DIK_F7 = 0x41,
  DIK_F8 = 0x42,
  DIK_F9 = 0x43,
  DIK_F10 = 0x44,
  DIK_NUMLOCK = 0x45,
  DIK_SCROLL = 0x46,
  DIK_NUMPAD7 = 0x47,
  DIK_NUMPAD8 = 0x48,
  DIK_NUMPAD9 = 0x49,
  DIK_SUBTRACT = 0x4A,
  DIK_NUMPAD4 = 0x4B,
  DIK_NUMPAD5 = 0x4C,
  DIK_NUMPAD6 = 0x4D,
  DIK_ADD = 0x4E,
  DIK_NUMPAD1 = 0x4F,
  DIK_NUMPAD2 = 0x50,
  DIK_NUMPAD3 = 0x51,
  DIK_NUMPAD0 = 0x52,
  DIK_DECIMAL = 0x53,
  DIK_OEM_102 = 0x56,
  DIK_F11 = 0x57,
  DIK_F12 = 0x58,
  DIK_NUMPADENTER = 0x9C,
  DIK_RCONTROL = 0x9D,
  DIK_DIVIDE = 0xB5,
  DIK_SYSRQ = 0xB7,
  DIK_RMENU = 0xB8,
  DIK_PAUSE = 0xC5,
  DIK_HOME = 0xC7,
  DIK_UP = 0xC8,
  DIK_PRIOR = 0xC9,
  DIK_LEFT = 0xCB,
  DIK_RIGHT = 0xCD,
  DIK_END = 0xCF,
  DIK_DOWN = 0xD0,
  DIK_NEXT = 0xD1,
  DIK_INSERT = 0xD2,
  DIK_DELETE = 0xD3,
  DIK_LWIN = 0xDB,
  DIK_RWIN = 0xDC,
  DIK_APPS = 0xDD,
};

// Windows virtual-key codes carried by WM_KEYDOWN and WM_KEYUP.
enum : unsigned {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,
  VK_OEM_3 = 0xC0,
  VK_OEM_4 = 0xDB,
  VK_OEM_5 = 0xDC,
  VK_OEM_6 = 0xDD,
  VK_OEM_7 = 0xDE,
  VK_OEM_102 = 0xE2,
};

namespace platform {

// The keyboard state by DIK code. False while the device is "lost" (the window lost focus since
// the last read): the caller re-acquires and reads again, as with DirectInput. A key that went down
// and up again since the previous read reads as down once, so a tap shorter than a frame is seen.
bool ReadKeyboardState(unsigned char state[256]);
bool AcquireKeyboard();

struct MouseState {
  int32_t lX = 0, lY = 0, lZ = 0;  // relative motion since the previous read
  unsigned char buttons[4] = {};   // bit 7 set while down; 0 is the left button
};
// Returns the motion summed since the previous read and the buttons (a click between two reads
// reads as down once); false while lost.
bool ReadMouseState(MouseState& state);
bool AcquireMouse();

// The DIK code of a key name used by input scripts ("W", "Escape", "KP8", "Grave", "F1", "Up"...),
// or 0 when the name is unknown. Names are matched without regard to case.
unsigned char DIKFromName(const char* name);
// Every key name DIKFromName knows, in keyboard order, each followed by one space.
const char* KeyNameList();

// Scripted input: events that travel the same path as real ones (window messages and device state).
// A key press also types the key's character (unshifted), as a keyboard does, unless typeCharacter
// is false (the caller types what the press types itself).
bool InjectKey(const char* keyName, bool down, bool typeCharacter = true);  // false for an unknown key name
void InjectText(const char* utf8);
void InjectMouseMotion(int dx, int dy);
void InjectMouseButton(int button, bool down);
void InjectMouseWheel(int delta);
void InjectFocus(bool gained);

// Recording: every input event the window receives (real or injected), as an input script names
// it. Key repeats are left out: a held key is one "down".
struct InputEvent {
  enum Kind { KEY, TEXT, MOUSE, BUTTON, WHEEL, FOCUS } kind = KEY;
  std::string name;   // the key's script name, or the typed text (UTF-8)
  bool down = false;  // key or button pressed, focus gained
  int x = 0, y = 0;   // motion, the button's number, or the wheel's steps in x
};
using InputRecorder = std::function<void(const InputEvent&)>;
void SetInputRecorder(InputRecorder recorder);
// The character a key press types by itself (what InjectKey types), 0 for none.
char CharacterOfKey(const char* keyName);

}  // namespace platform
