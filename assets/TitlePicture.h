#pragma once
// The control panel's title picture, built into the program: a 24-bit BMP
// of 889 x 640 pixels. The build writes the array from assets/title.bmp.
#include <cstddef>

extern const unsigned char kTitlePicture[];
extern const std::size_t kTitlePictureSize;
