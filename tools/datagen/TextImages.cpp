// Images made of text: the glyph sheets of the three font readers and the full-screen credits and
// help pages. Glyphs are rasterised from the installed DejaVu faces.
//
// The sheets differ in layout because their readers do: the textured application font has fixed
// cells whose first cell (top of the picture) holds the blank, the console's printer indexes cells
// by character code directly, and the GUI's proportional fonts index by code from the first stored
// pixel row and measure each glyph's width from its alpha.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datagen/Generator.h"
#include "datagen/TextRaster.h"

namespace datagen {

namespace {

const Colour kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
// Share of a fixed cell that a glyph's advance takes; the rest keeps neighbours apart.
constexpr float kCellFill = 0.88f;

// Additive sheets want the colour to fall off with the coverage, not only the alpha.
void PremultiplyToWhite(CImage& image) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const float a = image.Get(x, y).a;
      image.Set(x, y, {a, a, a, a});
    }
}

// A 16 x 16 sheet of fixed cells; cellCode maps a cell index to the character it holds. The
// printers advance one whole cell per character, so the monospace face is widened until its
// advance spans the cell less a thin gap, as the face's own glyphs fill their advance.
template <typename CellCode>
CImage FixedCellSheet(int size, CTextRaster& raster, CellCode cellCode) {
  CImage sheet(size, size, {0.0f, 0.0f, 0.0f, 0.0f});
  const int cell = size / 16;
  const float faceAdvance = raster.Measure("M");
  if (faceAdvance > 0.0f) raster.SetWidthScale(cell * kCellFill / faceAdvance);
  for (int index = 0; index < 256; ++index) {
    const int code = cellCode(index);
    if (code < 33 || code > 126) continue;
    const std::string text(1, static_cast<char>(code));
    const float x0 = static_cast<float>((index % 16) * cell), y0 = static_cast<float>((index / 16) * cell);
    const float advance = raster.Measure(text);
    const float pen = x0 + (cell - advance) * 0.5f;  // fixed cells: each glyph centred in its cell
    raster.Draw(sheet, pen, y0 + cell * 0.78f, text, kWhite);
  }
  PremultiplyToWhite(sheet);
  return sheet;
}

// The GUI's proportional sheet. Its reader advances by five eighths of the width it measures from
// alpha, so each glyph's measured width is stretched to its real advance divided by 0.625 with one
// barely visible pixel (alpha 1/255) at that column; the ink itself starts at the cell's second column.
CImage ProportionalSheet(const CTextRaster& raster) {
  constexpr int kSize = 512, kCell = 32;
  CImage sheet(kSize, kSize, {0.0f, 0.0f, 0.0f, 0.0f});
  for (int code = 33; code < 127; ++code) {
    const std::string text(1, static_cast<char>(code));
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    if (!raster.InkBox(static_cast<unsigned char>(code), left, top, right, bottom)) continue;
    const int x0 = (code % 16) * kCell, y0 = (code / 16) * kCell;
    raster.Draw(sheet, x0 + 1.0f - left, y0 + kCell * 0.75f, text, kWhite);
    // At least the ink and one column of air, at most the cell.
    const int ink = static_cast<int>(std::ceil(right - left)) + 1;
    const int measured =
        std::min(kCell - 1, std::max(static_cast<int>(std::ceil((ink + 1) / 0.625f)),
                                     static_cast<int>(std::lround(raster.Measure(text) / 0.625f))));
    sheet.Set(x0 + measured, y0 + kCell / 2, {0.0f, 0.0f, 0.0f, 1.0f / 255.0f});
  }
  PremultiplyToWhite(sheet);
  return sheet;
}

CImage Page(const std::vector<std::string>& lines, const char* title) {
  constexpr int size = 512;
  CImage page(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float t = static_cast<float>(y) / size;
      page.Set(x, y, {0.05f + 0.04f * t, 0.07f + 0.05f * t, 0.14f + 0.08f * t, 1.0f});
    }
  page.Border(6, {0.85f, 0.72f, 0.25f, 1.0f});
  CTextRaster heading, body;
  heading.Open("DejaVu Sans", 34, 700, false);
  body.Open("DejaVu Sans", 17, 400, false);
  heading.Draw(page, (size - heading.Measure(title)) * 0.5f, 58.0f, title, {0.95f, 0.85f, 0.45f, 1.0f});
  float y = 100.0f;
  for (const std::string& line : lines) {
    // "Key<TAB>action" lines become two columns.
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      body.Draw(page, 36.0f, y, line, {0.9f, 0.92f, 0.95f, 1.0f});
    } else {
      body.Draw(page, 36.0f, y, line.substr(0, tab), {0.95f, 0.85f, 0.45f, 1.0f});
      body.Draw(page, 200.0f, y, line.substr(tab + 1), {0.9f, 0.92f, 0.95f, 1.0f});
    }
    y += line.empty() ? 12.0f : 25.0f;
  }
  return page;
}

}  // namespace

std::vector<std::string> HelpPageLines() {
  return {"W  S  A  D\tfly forward, back, left, right",
          "Z  X\tfly down, up",
          "Mouse\tlook around",
          "1  2  3\tthrow a cube, sphere, cylinder",
          "4  5  6\tthrow a chamfer, cone, capsule",
          "Keypad 8  5\tmove the lamp forward, back",
          "Keypad 4  6\tmove the lamp left, right",
          "Keypad 1  2\tmove the lamp up, down",
          "I\tframe rate and music volume",
          "` (console key)\tconsole; \\help lists its commands",
          "F12\tscreenshot into screenshots/",
          "Escape\tmenu: music, credits, help, quit",
          "Left button\tpress menu buttons",
          "",
          "Click this page to return to the menu."};
}

void WriteTextImages(CDataTree& tree) {
  CTextRaster mono, monoSmall;
  mono.Open("DejaVu Sans Mono", 26, 400, false);
  monoSmall.Open("DejaVu Sans Mono", 14, 700, false);

  // Application font: fixed cells, cell i holds character i + 32, shown upright.
  tree.WriteImage("Data/Textures/font.tga", FixedCellSheet(512, mono, [](int index) { return index + 32; }),
                  ImageFormat::kTGA32);
  // Console printer: cell c holds character c.
  tree.WriteImage("Data/Textures/font.bmp", FixedCellSheet(256, monoSmall, [](int index) { return index; }),
                  ImageFormat::kBMP24);

  // GUI fonts: 512 x 512 with alpha, glyph c in cell c counted from the first stored row.
  const struct {
    const char* file;
    int weight;
    bool italic;
  } guiFonts[] = {{"font.tga", 400, false}, {"fontBold.tga", 700, false}, {"fontItalic.tga", 400, true}};
  for (const auto& font : guiFonts) {
    CTextRaster raster;
    raster.Open("DejaVu Sans", 18, font.weight, font.italic);
    tree.WriteImage(std::string("Data/GUI/default/") + font.file, ProportionalSheet(raster),
                    ImageFormat::kTGA32, RowOrder::kTopRowFirst);
  }

  tree.WriteImage("Data/Textures/help.tga", Page(HelpPageLines(), "Controls"), ImageFormat::kTGA24);
  tree.WriteImage(
      "Data/Textures/credits.tga",
      Page({"Orvel Engine v1.0", "", "Engine, demo and every piece of its content",
            "made by the Orvel Engine team.", "", "Textures, level, characters, effects and",
            "music are generated by the build's own", "content generator from fixed seeds.", "",
            "Text set in DejaVu Sans and DejaVu Sans Mono", "(Bitstream Vera derived, DejaVu licence).", "",
            "Click this page to return to the menu."},
           "Credits"),
      ImageFormat::kTGA24);
}

}  // namespace datagen
