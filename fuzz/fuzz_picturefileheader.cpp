// Feeds arbitrary bytes to the picture header check: it must neither read
// outside them nor hang, and a size it reports is positive both ways.
#include "picturefileheader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PictureFileHeader header = PictureFileHeader::fromData(data, qint64(size));
    if (header.size.isValid() && (header.size.width() <= 0 || header.size.height() <= 0))
        std::abort();
    if (header.format == PictureFileHeader::Unknown && (!header.complete || header.damaged))
        std::abort();
    return 0;
}
