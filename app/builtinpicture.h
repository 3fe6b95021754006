// The main window's pictures, built into the program as binary PPM files.
#pragma once

#include <QPixmap>

// The picture stored at a resource path such as ":/assets/rod.ppm". Read in
// place, without any image decoder: the first frame must not wait for the
// toolkit to look for image format plugins.
QPixmap builtInPicture(const char* path);
