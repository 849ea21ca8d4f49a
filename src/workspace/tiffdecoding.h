#pragma once
// Decoding a TIFF with OpenCV while listening to what libtiff reports about
// the file: OpenCV keeps the pixels it got from a strip libtiff could not
// decode, and drops libtiff's report of it.

#include "picturedecoding.h"

#include <QString>

// Decodes the TIFF at path as decodePictureFile does; damage holds the first
// report of damaged data libtiff made during the decode.
DecodedPicture decodeTiffFile(const QString& path, int imreadFlags);
