#pragma once
// Reads a few tags of a TIFF file's first directory straight from its bytes,
// so tests check what was written without going through the writer's library.

#include <QString>

struct TiffTags
{
    bool valid = false;
    int width = 0;
    int height = 0;
    int samplesPerPixel = 0;
    int bitsPerSample = 0;
    int resolutionUnit = 0; // 2 inch, 3 centimetre, 0 when absent
    double xResolution = -1; // -1 when absent
    double yResolution = -1;
};

TiffTags readTiffTags(const QString& path);
