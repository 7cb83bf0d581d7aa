#pragma once
// How a texture is handed to GL: its minification filter (magnification is always linear), the wrap
// on every axis, and whether GL or GLU builds the mipmaps. Shared by the 2D textures, the cube maps
// and everyone who loads one.

enum TextureFilter : int {
  TEXTURE_FILTER_LINEAR = 0,
  TEXTURE_FILTER_MIPMAP_NEAREST = 1,  // GL_LINEAR_MIPMAP_NEAREST
  TEXTURE_FILTER_MIPMAP_LINEAR = 2,   // GL_LINEAR_MIPMAP_LINEAR
};

enum TextureWrap : int {
  TEXTURE_WRAP_CLAMP = 0,
  TEXTURE_WRAP_CLAMP_TO_EDGE = 1,
  TEXTURE_WRAP_CLAMP_TO_BORDER = 2,
  TEXTURE_WRAP_REPEAT = 3,
  TEXTURE_WRAP_COUNT = 4,
};

enum TextureMipmaps : unsigned char {
  MIPMAPS_BY_GLU = 0,       // gluBuild2DMipmaps, which keeps three components
  MIPMAPS_BY_HARDWARE = 1,  // GL_GENERATE_MIPMAP_SGIS on the first level's upload
};
