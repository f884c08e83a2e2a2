#pragma once

// A stand-in for a camera photo: smooth colour fields, fine texture and sensor-like noise, so that
// a JPEG of it is about as large as a real photo of the same size. The same arguments always give
// the same pixels. Every channel stays within 40..215, so the picture never shows pure white,
// black or red, the colours a probe looks for in a clock's face and hands. The variants differ in
// tint everywhere, so that a change from one to the other shows in any part of the picture.

#include <cstdio>

// Writes the photo as a binary PPM.
void writePhoto(std::FILE *out, int width, int height, int variant);
