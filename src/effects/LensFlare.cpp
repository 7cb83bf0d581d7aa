/*
 * Draws a sun flare as additive sprites along a line from the light through the middle of the
 * view. Draw first refreshes the light's position, frustum and scale from the camera, then takes
 * the sprite axes from the current modelview matrix, tests the light against the frustum and the
 * depth buffer, and places the elements. It therefore needs the textures loaded, the camera's view
 * matrix in place, and the scene's depth already drawn.
 */
#include "effects/LensFlare.h"

#include <cmath>

#include "effects/EffectResources.h"
#include "renderer/Camera.h"
#include "renderer/GLState.h"
#include "renderer/FrameBuffer.h"
#include "renderer/PixelTransfer.h"
#include "renderer/Projection.h"
#include "renderer/Renderer.h"
#include "renderer/SpriteBatch.h"
#include "renderer/TextureObjects.h"
#include "renderer/TransformScope.h"

namespace {

// The order must match the images array in Draw, which these values index.
enum FlareImage { BIG_GLOW, STREAKS, HARD_GLOW, HALO };

struct CFlareElement {
  FlareImage image;
  float position;  // along the flare axis, in units of the light's distance from the axis point
  float r, g, b, a;
  float size;  // in units of scale
};

// Position 0 is the light, 1 the axis point in the middle of the view, and 2 the light's mirror
// image beyond it.
constexpr CFlareElement kElements[CLensFlare::kElementCount] = {
    {BIG_GLOW, 0.0f, 0.6f, 0.6f, 0.8f, 1.0f, 16.0f},      {STREAKS, 0.0f, 0.6f, 0.6f, 0.8f, 1.0f, 26.0f},
    {HARD_GLOW, 0.0f, 0.8f, 0.8f, 1.0f, 0.5f, 3.5f},      {HARD_GLOW, 0.09f, 0.9f, 0.6f, 0.4f, 0.5f, 0.6f},
    {HALO, 0.18f, 0.8f, 0.5f, 0.6f, 0.5f, 1.7f},          {HALO, 0.3325f, 0.9f, 0.2f, 0.1f, 0.5f, 0.83f},
    {HALO, 0.5985f, 0.7f, 0.7f, 0.4f, 0.5f, 1.6f},        {HARD_GLOW, 0.4408f, 0.9f, 0.9f, 0.2f, 0.5f, 2.8f},
    {HARD_GLOW, 0.764f, 0.93f, 0.82f, 0.73f, 0.5f, 3.0f}, {HALO, 0.931f, 0.7f, 0.6f, 0.5f, 0.5f, 3.4f},
    {HARD_GLOW, 1.3f, 0.7f, 0.8f, 0.3f, 0.5f, 2.8f},      {HARD_GLOW, 1.449f, 0.4f, 0.3f, 0.2f, 0.5f, 4.4f},
    {HALO, 2.0f, 0.7f, 0.5f, 0.5f, 0.5f, 3.4f},           {HARD_GLOW, 2.0345f, 0.8f, 0.5f, 0.1f, 0.5f, 4.6f},
    {HALO, 2.6f, 0.5f, 0.5f, 0.7f, 0.5f, 6.7f},           {HARD_GLOW, 3.12f, 0.4f, 0.1f, 0.9f, 0.5f, 2.0f},
};

void DeleteIfTexture(unsigned texture) {
  // The name is a copy, so the member that held it keeps its number after the deletion.
  if (TextureExists(texture)) GLState().DeleteTextures(1, &texture);
}

}  // namespace

CLensFlare::~CLensFlare() {
  // At exit the context may already be gone; glIsTexture then answers false.
  DeleteIfTexture(hardGlow);
  DeleteIfTexture(streaks);
  DeleteIfTexture(bigGlow);
  DeleteIfTexture(halo);
}

bool CLensFlare::LoadTextures() {
  streaks = LoadEffectTexture("Data//Textures//Lens//Streaks.tga");
  halo = LoadEffectTexture("Data//Textures//Lens//Halo.tga");
  hardGlow = LoadEffectTexture("Data//Textures//Lens//HardGlow.tga");
  bigGlow = LoadEffectTexture("Data//Textures//Lens//BigGlow.tga");
  return true;
}

void CLensFlare::UpdateFromCamera(const CCamera& camera) {
  cameraPosition = camera.position;
  frustum = camera.frustum;
  viewAxis = camera.forwardCopy;
  lightPosition.Set(cameraPosition.x + sunOffset.x, cameraPosition.y + sunOffset.y,
                    cameraPosition.z + sunOffset.z);
  CVector3 between;
  Subtract(between, cameraPosition, lightPosition);
  distance = between.Length();
  // One thirtieth of the light's distance. Sprite sizes are multiplied by this, so the flare looks
  // equally large however far away the offset puts the light: at distance 300 the scale is 10 and
  // a size of 16 becomes 160.
  scale = distance * 0.033333335f;
}

bool CLensFlare::IsOccluded(CVector3 p) const {
  GLint viewport[4] = {};
  CFrameBuffer::ReadViewport(viewport);
  double wx = 0.0, wy = 0.0, wz = 0.0;
  // A point that cannot be projected counts as hidden, so the caller draws nothing.
  if (!ProjectToWindow(p.x, p.y, p.z, wx, wy, wz)) return true;
  // A point outside the window has no depth to compare with; reading there is undefined.
  if (!(wx >= viewport[0] && wx < viewport[0] + viewport[2] && wy >= viewport[1] &&
        wy < viewport[1] + viewport[3]))
    return true;
  const float depth = ReadDepthAt(static_cast<int>(wx), static_cast<int>(wy));
  // Equal depths count as visible; only a strictly nearer surface hides the light.
  return depth < wz;
}

void CLensFlare::DrawElement(unsigned texture, float r, float g, float b, float a, CVector3 centre,
                             float size) const {
  const float h = size * scale;
  CTransformScope scope;
  GLState().BindTexture(GL_TEXTURE_2D, texture);
  SetDrawColor(r, g, b, a);
  CSpriteBatch element;
  element.Add(centre, up, right, h);
}

void CLensFlare::Draw(const CCamera& camera) {
  UpdateFromCamera(camera);
  CTransformScope scope;
  CRenderer* renderer = CRenderer::Instance();
  renderer->SetActiveTextureUnit(0);
  renderer->EnableTexture(TEX_2D);
  float m[16] = {};
  CModelView::Read(m);
  // The matrix is stored by columns, so these entries are its second and first rows: the view's up
  // and right directions in world space. Sprites built on them face the viewer.
  up.Set(m[1], m[5], m[9]);
  right.Set(m[0], m[4], m[8]);
  if (frustum.SphereInside(lightPosition, 1.0f)) {
    Subtract(toCamera, cameraPosition, lightPosition);
    float length = toCamera.Length();
    // With a unit view axis this point is as far from the camera as the light. For a camera at the
    // origin looking along -z and a light at (30, 0, -40), the length is 50 and the point is (0,
    // 0, -50).
    axisPoint.Set(cameraPosition.x + viewAxis.x * length, cameraPosition.y + viewAxis.y * length,
                  cameraPosition.z + viewAxis.z * length);
    CVector3 towardsAxis;
    Subtract(towardsAxis, axisPoint, lightPosition);
    // From here length is the distance from the light to the axis point, the unit in which element
    // positions are measured.
    length = towardsAxis.Length();
    // Looking straight at the light leaves no axis to string the rings on; they all sit on it.
    if (length > 0.0f) {
      flareAxis.Set(towardsAxis.x / length, towardsAxis.y / length, towardsAxis.z / length);
    } else {
      flareAxis.Zero();
    }
    GLState().Enable(GL_BLEND);
    // Each sprite is added to the picture, weighted by its alpha, so overlapping ones brighten and
    // their order does not matter.
    GLState().BlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Visibility is decided once, for the light itself; after that no scenery may cut into single
    // sprites.
    GLState().Disable(GL_DEPTH_TEST);
    GLState().Enable(GL_TEXTURE_2D);
    if (!IsOccluded(lightPosition)) {
      const unsigned images[4] = {bigGlow, streaks, hardGlow, halo};
      for (const CFlareElement& element : kElements) {
        const float along = length * element.position;
        const CVector3 centre(lightPosition.x + flareAxis.x * along, lightPosition.y + flareAxis.y * along,
                              lightPosition.z + flareAxis.z * along);
        DrawElement(images[element.image], element.r, element.g, element.b, element.a, centre, element.size);
      }
    }
    // This runs for a hidden light too, as the state was set before the occlusion test. The blend
    // factors are left at ONE, ONE, not put back to earlier values.
    GLState().Disable(GL_BLEND);
    GLState().Enable(GL_DEPTH_TEST);
    renderer->DisableTexture(TEX_2D);
    SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
    GLState().BlendFunc(GL_ONE, GL_ONE);
  }
}
