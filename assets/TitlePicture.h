#pragma once
// The control panel's title picture, built into the program: a 24-bit BMP
// of 889 x 640 pixels.
#include <cstddef>

extern const unsigned char kTitlePicture[];
extern const std::size_t kTitlePictureSize;
