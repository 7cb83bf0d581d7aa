#pragma once
// Where the characters get their GL texture names: the resource manager, so that an image named by
// two models is one texture. A test can put its own loader in its place to see which files a model
// asks for, or to run without the manager's tables.

using ModelTextureLoader = unsigned (*)(const char* path);

// The GL name of the image at path, 0 when it could not be loaded.
unsigned LoadModelTexture(const char* path);

// Replaces the loader; null puts the resource manager back.
void SetModelTextureLoader(ModelTextureLoader loader);
