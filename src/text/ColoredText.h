#pragma once
// The coloured text printer of the console: fixed-size glyphs from "Data//Textures//font.bmp" (a
// 16 x 16 grid, character 0 in the top-left cell) in a 640 x 480 virtual screen with y upwards,
// whatever the window size. A caret and the next character set the colour from that character's
// three low bits (red 4, green 2, blue 1), so "^2" is green and "^6" yellow. On a screen wider
// (or narrower) than 4:3 the virtual screen keeps its 480 rows and takes the width of the same
// aspect, so that glyphs stay square.

// (Re)creates the printer's texture and its begin and end state lists. Needs the GL context.
void InitColoredText();

// The virtual screen's width for a window of width x height pixels: 640 at 4:3.
float VirtualScreenWidth(int width, int height);
// Lays the printer out for that width (rebuilding its begin list when it changes).
void SetColoredTextWidth(float virtualWidth);

// Prints formatted text (at most 1023 characters) with its lower-left corner at (x, y), each glyph
// size x size virtual pixels.
void PrintColored(int x, int y, int size, const char* format, ...) __attribute__((format(printf, 4, 5)));
