#pragma once
// The 3D view's projection: a perspective of the window's aspect, loaded with an identity
// model-view, which is left current.

void LoadPerspective(double fieldOfViewY, double aspect, double zNear, double zFar);

// The window pixel a point of the current matrices falls on, and its depth 0..1; false when GL
// cannot project it.
bool ProjectToWindow(double x, double y, double z, double& windowX, double& windowY, double& windowZ);
