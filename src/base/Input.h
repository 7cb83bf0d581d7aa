#pragma once
// The keyboard and mouse, polled once per frame. The keyboard state is 256 bytes indexed by
// DirectInput scan code (bit 7 = down); the mouse reports relative motion and four buttons.
// A device that lost the focus is re-acquired on the next read.

#include "platform/InputDevices.h"
#include "platform/Window.h"

struct DIMOUSESTATE {
  int32_t lX = 0, lY = 0, lZ = 0;
  unsigned char rgbButtons[4] = {};
};

class CKeyboard {
 public:
  bool Acquire();
  bool Update();
  void Clear();
  unsigned char state[256] = {};
};

class CMouse {
 public:
  bool Acquire();
  bool Update();
  DIMOUSESTATE state;
};

class CInput {
 public:
  enum { KEYBOARD = 1, MOUSE = 2 };

  // devices: bit 0 keyboard, bit 1 mouse.
  bool Create(HWND window, HINSTANCE instance, int unused, int devices);
  void Acquire();
  bool Update();
  bool Release();
  bool IsKeyDown(int code) const;

  CKeyboard* keyboard = nullptr;
  CMouse* mouse = nullptr;
};
