// Images of the effects: the looping caustic frames, the starry skybox, the water's sky cube map,
// the lens-flare pieces, the light corona, the particle sprites, the flag's cloth and pole, and the
// console's two layers. Additive sprites are white on black; flare pieces carry their intensity in
// alpha because the flare blends with the source alpha.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "datagen/Generator.h"
#include "datagen/Noise.h"
#include "datagen/Random.h"

namespace datagen {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int kCausticFrames = 31;
constexpr int kCausticSize = 256;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// One caustic frame. Each layer is a sum of plane waves with whole-number wave vectors (so the
// image tiles) whose phases advance by whole turns over the 31 frames (so the sequence loops);
// the zero crossings of a layer form the bright network that light focused by ripples draws.
CImage CausticFrame(int frame) {
  struct Wave {
    int kx, ky, turns;
    float phase, amplitude;
  };
  static const Wave layers[2][4] = {
      {{2, 1, 1, 0.3f, 1.0f}, {-1, 3, -1, 1.7f, 0.8f}, {3, -2, 2, 4.1f, 0.6f}, {1, 4, 1, 2.2f, 0.5f}},
      {{-3, 1, 1, 5.0f, 1.0f}, {2, 3, -2, 0.9f, 0.7f}, {4, 1, 1, 3.3f, 0.6f}, {-1, -4, -1, 1.1f, 0.5f}},
  };
  // One frame advances a wave by turns / 31 of a full cycle. Frame 31 would equal frame 0, so it
  // is not written and the sequence closes without a repeated image.
  const float time = kTwoPi * frame / kCausticFrames;
  CImage image(kCausticSize, kCausticSize);
  for (int y = 0; y < kCausticSize; ++y) {
    for (int x = 0; x < kCausticSize; ++x) {
      const float u = static_cast<float>(x) / kCausticSize, v = static_cast<float>(y) / kCausticSize;
      float brightness = 0.0f;
      for (const auto& layer : layers) {
        float sum = 0.0f, total = 0.0f;
        for (const Wave& wave : layer) {
          sum += wave.amplitude *
                 std::sin(kTwoPi * (wave.kx * u + wave.ky * v) + wave.turns * time + wave.phase);
          total += wave.amplitude;
        }
        // Dividing by the summed amplitudes keeps the ratio in -1..1, so line is 1 at a zero
        // crossing and 0 at a full peak. The tenth power thins the network: a ratio of 0.1 leaves
        // about 0.35, a ratio of 0.5 only about 0.001.
        const float line = 1.0f - std::fabs(sum / total);
        brightness += std::pow(line, 10.0f);
      }
      const float b = Clamp01(brightness * 0.8f);
      image.Set(x, y, {b * 0.85f, b * 0.95f, b, 1.0f});
    }
  }
  return image;
}

// Adds a Gaussian spot centred on a fractional position. The square reaches three radii out, where
// the weight has dropped to exp(-9), about 0.0001, so its border does not show. The radius must be
// above zero because its square is a divisor. Near an image edge the coordinates run past the
// border and are handed to Add as they are.
void AddStar(CImage& image, float x, float y, float radius, const Colour& colour) {
  const int r = static_cast<int>(std::ceil(radius * 3.0f));
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      // Distances are taken from pixel centres to the fractional part of the position: for x =
      // 10.25 the pixel at dx = 0 has its centre at 10.5, which is 0.25 away.
      const float d2 = (dx + 0.5f - (x - std::floor(x))) * (dx + 0.5f - (x - std::floor(x))) +
                       (dy + 0.5f - (y - std::floor(y))) * (dy + 0.5f - (y - std::floor(y)));
      const float amount = std::exp(-d2 / (radius * radius));
      image.Add(static_cast<int>(std::floor(x)) + dx, static_cast<int>(std::floor(y)) + dy, colour, amount);
    }
  }
}

CImage StarFace(uint32_t seed) {
  constexpr int size = 512;
  CImage image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float haze = PeriodicFractal(x / 64.0f, y / 64.0f, 8, 4, 0.5f, seed);
      const float glow = std::pow(haze, 3.0f) * 0.09f;
      image.Set(x, y, {0.01f + glow * 0.6f, 0.012f + glow * 0.4f, 0.03f + glow, 1.0f});
    }
  }
  // Each star draws x, y, magnitude and tint in this order from one seeded sequence. An extra draw
  // or a changed order moves every later star of the face.
  CRandom random(seed);
  for (int i = 0; i < 1400; ++i) {
    const float x = random.Range(0.0f, size), y = random.Range(0.0f, size);
    // Most stars are faint; a few are bright and slightly tinted.
    const float magnitude = std::pow(random.Fraction(), 6.0f);
    const float tint = random.Fraction();
    const Colour colour = tint < 0.3f   ? Colour{1.0f, 0.85f, 0.7f}
                          : tint > 0.8f ? Colour{0.75f, 0.85f, 1.0f}
                                        : Colour{1.0f, 1.0f, 1.0f};
    // Magnitude drives both size and brightness: a draw of 0.5 gives 0.5^6 = 0.016, so a radius of
    // about 0.52 and a factor of about 0.27, while a draw near 1 approaches 1.7 and 1.75.
    AddStar(image, x, y, 0.5f + magnitude * 1.2f, Scaled(colour, 0.25f + magnitude * 1.5f));
  }
  return image;
}

// The sky seen in the water: night blue overhead, a moonlit glow at the horizon. The water is
// added to what lies under it, so only a bright reflection shows the surface over the lit floor of
// the pool; the glow is what the ripples catch. Side faces store their top row first, as cube-map
// faces are addressed.
CImage SkyCubeFace(int face) {
  constexpr int size = 128;
  CImage image(size, size);
  const Colour zenith = {0.08f, 0.12f, 0.24f}, horizon = {0.55f, 0.62f, 0.78f},
               ground = {0.03f, 0.03f, 0.04f};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour c;
      if (face == 2) {
        c = zenith;
      } else if (face == 3) {
        c = ground;
      } else {
        const float t = (y + 0.5f) / size;  // 0 at the top of the face, 1 at the bottom
        c = t < 0.5f ? Mix(zenith, horizon, std::pow(t * 2.0f, 2.0f))
                     : Mix(horizon, ground, (t - 0.5f) * 2.0f);
      }
      image.Set(x, y, c);
    }
  }
  return image;
}

// Radial intensity images: f(distance from the centre in 0..1, angle) gives the intensity.
template <typename Function>
CImage RadialImage(int size, Function intensity, bool alphaCarries) {
  CImage image(size, size, {0.0f, 0.0f, 0.0f, 0.0f});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Pixel centres map to -1..1 on both axes, so the corners lie about 1.4 from the centre. An
      // intensity function therefore has to cope with distances above 1.
      const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
      const float i = Clamp01(intensity(std::sqrt(dx * dx + dy * dy), std::atan2(dy, dx)));
      image.Set(x, y, alphaCarries ? Colour{1.0f, 1.0f, 1.0f, i} : Colour{i, i, i, i});
    }
  }
  return image;
}

// Beyond the rim 1 - d is negative: a fractional power such as 2.5 would give NaN, and an even one
// would brighten again towards the corners. The test returns 0 there instead.
float Falloff(float d, float power) { return d >= 1.0f ? 0.0f : std::pow(1.0f - d, power); }

// The factor 1.1 goes above 1 near the centre and is clamped by RadialImage, which leaves a small
// full-white core out to a distance of about 0.05.
CImage FlameSprite() {
  return RadialImage(
      64, [](float d, float) { return Falloff(d, 2.0f) * 1.1f; }, false);
}

CImage FlagCloth() {
  constexpr int width = 256, height = 256;
  CImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels with an even x + y stay at 0.9 and only the odd ones vary with the noise, which
      // gives the thread pattern.
      const float weave =
          0.9f + 0.1f * (((x + y) & 1) ? 1.0f : 0.0f) * PeriodicNoise(x / 4.0f, y / 4.0f, 64, 71u);
      // Integer division puts the bands at rows 0 to 50 and 204 to 255. The emblem's ring spans
      // rows 68 to 188 and so stays clear of both.
      const bool band = y < height / 5 || y >= height * 4 / 5;
      const Colour field = band ? Colour{0.85f, 0.72f, 0.25f} : Colour{0.12f, 0.22f, 0.55f};
      image.Set(x, y, Scaled(field, weave));
    }
  }
  // The engine's emblem: a ring with a dot, the orbit of an "O".
  image.FillDisc(width * 0.5f, height * 0.5f, 60.0f, {0.92f, 0.92f, 0.88f, 1.0f}, 1.5f);
  // This disc repeats the field colour to cut the hole, leaving a ring 16 pixels wide. It must
  // come after the outer disc and before the dot, which overlaps the ring, and its colour has to
  // follow the field colour above.
  image.FillDisc(width * 0.5f, height * 0.5f, 44.0f, {0.12f, 0.22f, 0.55f, 1.0f}, 1.5f);
  image.FillDisc(width * 0.5f + 30.0f, height * 0.5f - 30.0f, 12.0f, {0.85f, 0.72f, 0.25f, 1.0f}, 1.5f);
  return image;
}

CImage PoleTexture() {
  constexpr int size = 64;
  CImage image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // One whole sine period spans the width, so the shading meets itself where the texture wraps
      // around the pole. It peaks at 1.0 for x = 16 and falls to 0.1 for x = 48.
      const float around = 0.55f + 0.45f * std::sin(kTwoPi * x / size);
      const float grain = PeriodicNoise(x / 2.0f, y / 16.0f, 32, 81u);
      image.Set(x, y, Scaled({0.62f, 0.60f, 0.56f}, 0.6f + 0.3f * around + 0.1f * grain));
    }
  }
  return image;
}

CImage ConsoleBackground() {
  constexpr int size = 256;
  CImage image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // At 32 pixels to a noise cell the 256 pixels cover 8 cells, the same number as the period
      // passed on; the two have to change together for the cloud to tile.
      const float cloud = PeriodicFractal(x / 32.0f, y / 32.0f, 8, 5, 0.55f, 91u);
      image.Set(x, y, {0.02f + 0.10f * cloud, 0.05f + 0.16f * cloud, 0.10f + 0.30f * cloud, 1.0f});
    }
  }
  return image;
}

CImage ConsoleOverlay() {
  constexpr int size = 256;
  CImage image(size, size, {0.0f, 0.0f, 0.0f, 0.0f});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float lines = (y % 4 == 0) ? 0.35f : 0.0f;
      const float shimmer = PeriodicFractal(x / 16.0f, y / 64.0f, 16, 3, 0.5f, 92u);
      const float a = Clamp01(lines + 0.25f * shimmer * shimmer);
      // The colour is already multiplied by the alpha, so a faint pixel is dark as well as
      // transparent. Every fourth row starts from 0.35 and forms the scan lines.
      image.Set(x, y, {0.3f * a, 0.6f * a, 1.0f * a, a});
    }
  }
  return image;
}

}  // namespace

// The results of WriteImage are not read here: a failed image ends up in the tree's failed list
// and the remaining ones are still written.
void WriteEffectImages(CDataTree& tree) {
  for (int frame = 0; frame < kCausticFrames; ++frame) {
    char name[64];
    std::snprintf(name, sizeof(name), "Data/Textures/caustic00/caust%02d.tga", frame);
    tree.WriteImage(name, CausticFrame(frame), ImageFormat::kTGA24);
  }

  const char* const faces[] = {"posx", "negx", "posy", "negy", "posz", "negz"};
  for (int face = 0; face < 6; ++face) {
    // Each face gets its own seed, 1000 to 1005, so the six star patterns differ yet come out the
    // same on every run.
    tree.WriteImage(std::string("Data/Skyboxes/stars_") + faces[face] + ".tga", StarFace(1000u + face),
                    ImageFormat::kTGA24);
    tree.WriteImage(std::string("Data/Waters/sky_") + faces[face] + ".tga", SkyCubeFace(face),
                    ImageFormat::kTGA24, RowOrder::kTopRowFirst);
  }

  // Lens-flare pieces; the flare tints them per element.
  tree.WriteImage("Data/Textures/Lens/BigGlow.tga",
                  RadialImage(
                      256, [](float d, float) { return Falloff(d, 3.0f) * 0.8f; }, true),
                  ImageFormat::kTGA32);
  // The falloff is rescaled to start at the disc's rim: at d = 0.45 its argument is 0 and its
  // value 1, so it joins the solid disc without a step and reaches 0 at d = 1.
  tree.WriteImage(
      "Data/Textures/Lens/HardGlow.tga",
      RadialImage(
          128, [](float d, float) { return d < 0.45f ? 1.0f : Falloff((d - 0.45f) / 0.55f, 4.0f); }, true),
      ImageFormat::kTGA32);
  tree.WriteImage("Data/Textures/Lens/Halo.tga",
                  RadialImage(
                      256,
                      [](float d, float) {
                        // The ring peaks at 0.78 and drops to about 0.37 of that at 0.07 to either
                        // side. By d = 1 it is practically zero, so the image border does not cut
                        // it.
                        const float ring = std::exp(-std::pow((d - 0.78f) / 0.07f, 2.0f));
                        return ring * 0.9f + Falloff(d, 2.0f) * 0.08f;
                      },
                      true),
                  ImageFormat::kTGA32);
  tree.WriteImage("Data/Textures/Lens/Streaks.tga",
                  RadialImage(
                      256,
                      [](float d, float angle) {
                        // The absolute cosines give six strong rays and fourteen weaker ones. The
                        // angle jumps from pi to -pi on one side, and the whole-number factors 3
                        // and 7 keep the rays continuous across that jump.
                        const float rays = std::pow(std::fabs(std::cos(angle * 3.0f)), 40.0f) +
                                           0.5f * std::pow(std::fabs(std::cos(angle * 7.0f + 0.4f)), 60.0f);
                        return Falloff(d, 1.5f) * rays + Falloff(d * 3.0f, 2.0f);
                      },
                      true),
                  ImageFormat::kTGA32);

  // The second term is a tight core that ends at d = 0.25. Together the terms approach 1.5 at the
  // centre, so clamping gives it a saturated middle.
  tree.WriteImage(
      "Data/Textures/corona.tga",
      RadialImage(
          128, [](float d, float) { return Falloff(d, 2.5f) + 0.5f * Falloff(d * 4.0f, 1.0f); }, false),
      ImageFormat::kTGA24);
  tree.WriteImage("Data/Textures/flame.tga", FlameSprite(), ImageFormat::kTGA24);
  tree.WriteImage("Data/Textures/glow.tga",
                  RadialImage(
                      128, [](float d, float) { return Falloff(d, 2.0f) * 0.7f; }, false),
                  ImageFormat::kTGA24);
  // The flat core keeps the flake visible when drawn small; the soft skirt begins at 0.9 from d =
  // 0.35 and fades to nothing at the edge.
  tree.WriteImage(
      "Data/Textures/snowflake.tga",
      RadialImage(
          32, [](float d, float) { return d < 0.35f ? 0.95f : Falloff((d - 0.35f) / 0.65f, 2.0f) * 0.9f; },
          false),
      ImageFormat::kTGA24);

  tree.WriteImage("Data/Flags/cloth.tga", FlagCloth(), ImageFormat::kTGA24);
  tree.WriteImage("Data/Flags/pole.tga", PoleTexture(), ImageFormat::kTGA24);

  tree.WriteImage("Data/Textures/Console01.tga", ConsoleBackground(), ImageFormat::kTGA24);
  // The overlay's coverage is in its alpha, hence the 32-bit format, unlike the opaque background.
  tree.WriteImage("Data/Textures/Console02.tga", ConsoleOverlay(), ImageFormat::kTGA32);
}

}  // namespace datagen
