/*
 * Polls the keyboard and mouse through the platform layer into state that callers read between
 * updates. CInput creates the devices asked for and passes calls on to those that exist; its
 * Update returns true even when a device could not be read.
 */
#include "base/Input.h"

#include <cstring>

bool CKeyboard::Acquire() { return platform::AcquireKeyboard(); }

void CKeyboard::Clear() { memset(state, 0, sizeof(state)); }

// A failed read (the window lost the focus) re-acquires and reads once more; when that fails
// too the previous state stays.
bool CKeyboard::Update() {
  if (platform::ReadKeyboardState(state)) return true;
  return Acquire() && platform::ReadKeyboardState(state);
}

bool CMouse::Acquire() { return platform::AcquireMouse(); }

bool CMouse::Update() {
  // Read into a local first, so that a failure on both tries leaves the last motion and buttons as
  // they were.
  platform::MouseState read;
  if (!platform::ReadMouseState(read) && !(Acquire() && platform::ReadMouseState(read))) return false;
  state.lX = read.lX;
  state.lY = read.lY;
  state.lZ = read.lZ;
  memcpy(state.rgbButtons, read.buttons, sizeof(state.rgbButtons));
  return true;
}

bool CInput::Create(HWND, HINSTANCE, int, int devices) {
  if (devices & KEYBOARD) {
    keyboard = new CKeyboard();
    keyboard->Acquire();
    keyboard->Clear();
  }
  if (devices & MOUSE) {
    mouse = new CMouse();
    mouse->Acquire();
    mouse->Update();  // start from a defined state
  }
  return true;
}

void CInput::Acquire() {
  if (keyboard) {
    // Keys held before the focus was lost would otherwise still read as down until the next
    // successful update.
    keyboard->Clear();
    keyboard->Acquire();
  }
  if (mouse) mouse->Acquire();
}

bool CInput::Update() {
  if (keyboard) keyboard->Update();
  if (mouse) mouse->Update();
  return true;
}

bool CInput::Release() {
  if (keyboard) keyboard->Clear();
  delete keyboard;
  delete mouse;
  // Null pointers make a second Release do nothing and let the other methods skip the devices.
  keyboard = nullptr;
  mouse = nullptr;
  return true;
}

bool CInput::IsKeyDown(int code) const {
  if (!keyboard || code < 0 || code > 255) return false;
  return (keyboard->state[code] & 0x80) != 0;
}
