// The pictures built into the program: binary PPM files for the main window,
// the logo as an 8-bit BMP; each also drawn at twice the resolution, as
// NAME@2x, for screens with a device pixel ratio above 1.
#pragma once

#include <QIcon>
#include <QPixmap>

// The picture stored at a resource path such as ":/assets/rod.ppm", at the
// screen's resolution. PPM files are read in place, without any image
// decoder: the first frame must not wait for the toolkit to look for image
// format plugins.
QPixmap builtInPicture(const char* path);

// An icon of the picture at a resource path: the picture itself at every
// device pixel ratio, and its copy drawn at twice the resolution beside it
// where the ratio is above 1.
QIcon builtInIcon(const char* path);
