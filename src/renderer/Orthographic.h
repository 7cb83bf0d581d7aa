#pragma once
// Two-dimensional drawing in pixels over the 3D frame, in the two forms the overlays use.

// y up from the bottom edge: pushes both matrices, loads an orthographic projection of
// (0, 0)..(width, height) with depth -1..1 and an identity model-view. Usable inside a display list.
void PushOrthographic(double width, double height);
// Pops both matrices that PushOrthographic pushed; the model-view matrix is left current.
void PopOrthographic();

// y down from the top edge, as the GUI lays out, with depth testing and depth writes off. The
// matrices it replaces are kept here rather than on GL's stacks, whose depth is small, and End puts
// them back together with the depth state.
class CScreenSpace2D {
 public:
  void Begin(int width, int height);
  void End();

 private:
  float savedProjection[16] = {};
  float savedModelview[16] = {};
};
