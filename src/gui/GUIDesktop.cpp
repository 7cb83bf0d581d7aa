/*
 * Owns the GUI's skin, its three fonts and a screen-sized base window under which the other
 * windows hang. Frame is the per-frame entry: it records the cursor movement and the buttons,
 * draws the window tree and then the cursor. Controls handle their input while they are drawn,
 * reading the button state of this frame and the last from the desktop. The skin must therefore be
 * loaded before controls are built, and the input stored before anything is drawn.
 */
#include "gui/GUIDesktop.h"

#include "gui/GUIWindow.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"
#include "renderer/TexturedRect.h"
#include "resources/ResourceManager.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSkinFolder = "Data//GUI";

}  // namespace

CGUIDesktop::CGUIDesktop(const char* skinName, int, float width, float height, float baseBorderX,
                         float baseBorderY, float factorX, float factorY, bool baseVisible)
    : screenWidth(width), screenHeight(height), borderFactorX(factorX), borderFactorY(factorY) {
  windowCounter = 0;
  // The skin comes before the base window because controls may copy a texture from it when built,
  // as CGUIButton does.
  LoadSkin(skinName);
  baseWindow = new CGUIWindow(this, "Base GUI Window", 0, screenHeight, screenWidth, 0, 30.0f, baseBorderX,
                              baseBorderY, CGUIWindow::TITLE_BAR_ONLY);
  baseWindow->drawFrame = baseVisible;
  baseWindow->id = windowCounter;
}

void CGUIDesktop::Resize(float width, float height) {
  screenWidth = width;
  screenHeight = height;
  // In the order left, bottom, right, top: y grows downwards, so the bottom edge is the screen
  // height and the top is 0.
  baseWindow->Place(0, screenHeight, screenWidth, 0);
}

CGUIDesktop::~CGUIDesktop() {
  // The window tree goes first, while the fonts its controls reach through the desktop still
  // exist.
  delete baseWindow;
  delete fontNormal;
  delete fontBold;
  delete fontItalic;
}

// The skin's files are loaded in one fixed order; the paths join the folder, the skin and the file
// with single backslashes, which the file layer maps onto the disk.
bool CGUIDesktop::LoadSkin(const char* skinName) {
  CTextureFont** fonts[3] = {&fontNormal, &fontBold, &fontItalic};
  struct SkinFile {
    const char* name;
    GLuint* texture;  // null for the three fonts
    int font;
  };
  // Each row fills either a texture, through its pointer, or a font, through its index into fonts;
  // the index -1 is never used because those rows have a texture.
  const SkinFile files[] = {
      {"cursor_normal.tga", &skin.cursor, -1},
      {"font.tga", nullptr, 0},
      {"fontBold.tga", nullptr, 1},
      {"fontItalic.tga", nullptr, 2},
      {"window.tga", &skin.window, -1},
      {"windowTitleBar.tga", &skin.titleBar, -1},
      {"windowButtonClose.tga", &skin.closeButton.normal, -1},
      {"windowButtonClosePressed.tga", &skin.closeButton.pressed, -1},
      {"windowButtonCloseFocused.tga", &skin.closeButton.focused, -1},
      {"windowButtonMinimize.tga", &skin.minimizeButton.normal, -1},
      {"windowButtonMinimizePressed.tga", &skin.minimizeButton.pressed, -1},
      {"windowButtonMinimizeFocused.tga", &skin.minimizeButton.focused, -1},
      {"windowButtonMaximize.tga", &skin.maximizeButton.normal, -1},
      {"windowButtonMaximizePressed.tga", &skin.maximizeButton.pressed, -1},
      {"windowButtonMaximizeFocused.tga", &skin.maximizeButton.focused, -1},
      {"windowButtonRestore.tga", &skin.restoreButton.normal, -1},
      {"windowButtonRestorePressed.tga", &skin.restoreButton.pressed, -1},
      {"windowButtonRestoreFocused.tga", &skin.restoreButton.focused, -1},
      {"button.tga", &skin.button.normal, -1},
      {"buttonFocused.tga", &skin.button.focused, -1},
      {"buttonPressed.tga", &skin.button.pressed, -1},
      {"scrollBarUpButton.tga", &skin.scrollUp.normal, -1},
      {"scrollBarUpButtonFocused.tga", &skin.scrollUp.focused, -1},
      {"scrollBarUpButtonPressed.tga", &skin.scrollUp.pressed, -1},
      {"scrollBarDownButton.tga", &skin.scrollDown.normal, -1},
      {"scrollBarDownButtonFocused.tga", &skin.scrollDown.focused, -1},
      {"scrollBarDownButtonPressed.tga", &skin.scrollDown.pressed, -1},
      {"scrollBarLeftButton.tga", &skin.scrollLeft.normal, -1},
      {"scrollBarLeftButtonFocused.tga", &skin.scrollLeft.focused, -1},
      {"scrollBarLeftButtonPressed.tga", &skin.scrollLeft.pressed, -1},
      {"scrollBarRightButton.tga", &skin.scrollRight.normal, -1},
      {"scrollBarRightButtonFocused.tga", &skin.scrollRight.focused, -1},
      {"scrollBarRightButtonPressed.tga", &skin.scrollRight.pressed, -1},
      {"scrollBarHSlider.tga", &skin.sliderH.normal, -1},
      {"scrollBarHSliderFocused.tga", &skin.sliderH.focused, -1},
      {"scrollBarHSliderPressed.tga", &skin.sliderH.pressed, -1},
      {"scrollBarVSlider.tga", &skin.sliderV.normal, -1},
      {"scrollBarVSliderFocused.tga", &skin.sliderV.focused, -1},
      {"scrollBarVSliderPressed.tga", &skin.sliderV.pressed, -1},
      {"scrollBarH.tga", &skin.scrollBarH, -1},
      {"scrollBarV.tga", &skin.scrollBarV, -1},
  };
  char path[kPathSize];
  for (const SkinFile& file : files) {
    std::memset(path, 0, sizeof path);
    std::snprintf(path, sizeof path, "%s\\%s\\%s", kSkinFolder, skinName ? skinName : "", file.name);
    if (file.texture) {
      *file.texture = CResourceManager::Instance()->LoadTexture(path);
    } else {
      // Frees the font of an earlier load, so the pointers must be null or valid on entry.
      delete *fonts[file.font];
      *fonts[file.font] = new CTextureFont(path);
    }
  }
  return true;
}

void CGUIDesktop::AddWindow(CGUIWindow* window) { baseWindow->AddChild(window, false); }

void CGUIDesktop::RemoveWindow(CGUIWindow* window) { baseWindow->RemoveChild(window); }

void CGUIDesktop::Frame(int cursorX, int cursorY, int buttons, float, bool hideWindows) {
  // Movement since the last frame: a cursor going from x 100 to 110 gives 10.
  cursorMoveX = cursorX - lastCursorX;
  cursorMoveY = cursorY - lastCursorY;
  // Must be set before the windows draw, since the press rule compares it with buttonsBefore: 0
  // then 1 is a fresh press, 1 then 1 a hold, 1 then 0 a release.
  buttonsNow = buttons;
  fontNormal->Begin2D(static_cast<int>(screenWidth), static_cast<int>(screenHeight));
  // While the windows are hidden no control runs its press rule, but the cursor and button history
  // below still advances, so a button already down when they return counts as held, not freshly
  // pressed.
  if (!hideWindows) baseWindow->Draw(cursorX, cursorY);
  DrawCursor(cursorX, cursorY);
  fontNormal->End2D();
  SetDrawColor(1, 1, 1, 1);
  lastCursorX = cursorX;
  lastCursorY = cursorY;
  // Stored only after drawing; any earlier and both states would be equal, and no control would
  // see a press or release.
  buttonsBefore = buttonsNow;
}

// The cursor is drawn last so that it lies above every window; its image's top row is at the hot spot.
void CGUIDesktop::DrawCursor(int x, int y) const {
  float left = static_cast<float>(x), top = static_cast<float>(y);
  GLState().Enable(GL_BLEND);
  GLState().BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Texture enabling and binding act on the active unit, so unit 0 is selected first.
  CRenderer::Instance()->SetActiveTextureUnit(0);
  GLState().Enable(GL_TEXTURE_2D);
  GLState().BindTexture(GL_TEXTURE_2D, skin.cursor);
  CTexturedRect quad;
  quad.x0 = left;
  quad.y0 = top;
  quad.x1 = left + kCursorSize;
  quad.y1 = top + kCursorSize;
  // Puts v = 1 on the top edge, as DrawSkinQuad does with v1, because y0 is the top here.
  quad.v0 = 1.0f;
  quad.u1 = 1.0f;
  DrawTexturedRect(quad);
  GLState().Disable(GL_BLEND);
}
