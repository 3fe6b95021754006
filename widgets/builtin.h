// The pictures and texts built into the program. The pictures are binary PPM
// files for the main window and the logo as an 8-bit BMP, each also drawn at
// twice the resolution, as NAME@2x, for screens with a device pixel ratio
// above 1; the texts are UTF-8.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The picture stored at a resource path such as ":/assets/rod.ppm", at the
// screen's resolution. PPM files are read in place, without any image
// decoder: the first frame must not wait for the toolkit to look for image
// format plugins.
QPixmap builtInPicture(const char* path);

// An icon of the picture at a resource path: the picture itself at every
// device pixel ratio, and its copy drawn at twice the resolution beside it
// where the ratio is above 1.
QIcon builtInIcon(const char* path);

// The text stored at :/assets/texts/NAME.txt, exactly as stored.
QString builtInText(const char* name);
