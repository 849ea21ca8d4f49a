#pragma once
// Walking a large sequential JPEG scan without restart markers in parts at
// once, one a thread, with the verdict of a walk from the scan's start and
// work bounded by about twice that walk, whatever the data.

#include "jpegscandata.h"

namespace picturefile {

// A scan's data and how its MCUs are coded.
struct ScanLayout
{
    quint64 pos = 0;      // where its entropy-coded data starts
    quint64 dataStop = 0; // where that data ends (endOfScan)
    quint64 mcus = 0;
    const ScanBits::BlockTables* blocks = nullptr;
    int blocksPerMcu = 0;
    int end = 63; // the last coefficient of each block
};

// The processors this program may run on.
int processorsAtHand();

// Walks the scan from its start, as the decoder reads it, to the marker
// after its last MCU; dataEnd is where the data was found to end.
ScanVerdict walkFromStart(const Bytes& b, const ScanLayout& scan, quint64& dataEnd, JpegWalkWork& work);

// The same verdict, from the scan's data walked in `parts` parts at once.
ScanVerdict walkInParts(const Bytes& b, const ScanLayout& scan, int parts, quint64& dataEnd, JpegWalkWork& work);

} // namespace picturefile
