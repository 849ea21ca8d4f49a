// Writes the fuzzer's starting corpus into the folder given, made when it is
// missing: small pictures in every format and variant the header check reads.
#include <opencv2/imgcodecs.hpp>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A grey TIFF of the picture in strips of stripRows rows, or in square tiles
// of tileSide, as libtiff writes them: layouts OpenCV's writer never makes,
// whose lists of pieces a fuzzed directory then muddles.
bool writePieces(const std::string& path, const cv::Mat& grey, int compression, int stripRows, int tileSide)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, grey.cols);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, grey.rows);
    // elemSize1 counts the bytes of one channel, so an 8-bit matrix gives 1 * 8 = 8 and a 16-bit
    // one 2 * 8 = 16.
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, int(grey.elemSize1() * 8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    bool written = true;
    if (tileSide > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, tileSide);
        // TIFFTileSize works from the tags set above, so they must come first: a 16 x 16 tile of
        // 8-bit grey takes 256 bytes.
        std::vector<uchar> tile(size_t(TIFFTileSize(tiff)));
        for (int y = 0; y < grey.rows; y += tileSide) {
            for (int x = 0; x < grey.cols; x += tileSide) {
                // A tile may hang over the edge: in a picture 40 wide with tiles of 16, the one at
                // x = 32 holds 8 real columns.
                const cv::Rect inside = cv::Rect(x, y, tileSide, tileSide) & cv::Rect(0, 0, grey.cols, grey.rows);
                // A matrix header over the buffer, not a copy, so filling piece fills tile. The
                // zeroing clears the previous tile's pixels, which would otherwise show in the
                // part outside the picture.
                cv::Mat piece(tileSide, tileSide, grey.type(), tile.data());
                piece.setTo(0);
                grey(inside).copyTo(piece(cv::Rect(0, 0, inside.width, inside.height)));
                // After one failed write the && skips all later ones, yet control still reaches
                // TIFFClose, which frees the handle.
                written = written && TIFFWriteTile(tiff, tile.data(), uint32_t(x), uint32_t(y), 0, 0) >= 0;
            }
        }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows);
        // Rows are fetched singly because grey may be a view into a wider matrix: the 16-column
        // cut of deep uses 32 bytes of each 80-byte row.
        for (int y = 0; y < grey.rows; ++y)
            written = written && TIFFWriteScanline(tiff, const_cast<uchar*>(grey.ptr(y)), uint32_t(y)) >= 0;
    }
    TIFFClose(tiff);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    std::error_code error;
    // A folder that already exists sets no error, so the corpus can be written again over an
    // earlier one.
    std::filesystem::create_directories(folder, error);
    if (error)
        return 1;
    cv::Mat grey(24, 40, CV_8UC1), colour(24, 40, CV_8UC3), deep(24, 40, CV_16UC1);
    // The upper bound is exclusive: 256 gives values 0 to 255, and 65536 below fills the whole
    // 16-bit range.
    cv::randu(grey, 0, 256);
    cv::randu(colour, 0, 256);
    cv::randu(deep, 0, 65536);
    struct Seed
    {
        const char* name;
        const cv::Mat* mat;
        const char* ext;
        std::vector<int> params;
    };
    // params holds pairs of option and value; an empty list leaves the encoder's defaults.
    const Seed seeds[] = {
        { "grey.jpg", &grey, ".jpg", {} },
        { "colour.jpg", &colour, ".jpg", {} },
        { "progressive.jpg", &colour, ".jpg", { cv::IMWRITE_JPEG_PROGRESSIVE, 1 } },
        { "restarts.jpg", &colour, ".jpg", { cv::IMWRITE_JPEG_RST_INTERVAL, 2 } },
        { "grey.png", &grey, ".png", {} },
        { "deep.tif", &deep, ".tif", {} },
        { "colour.tif", &colour, ".tif", { cv::IMWRITE_TIFF_COMPRESSION, 1 } },
        { "grey.bmp", &grey, ".bmp", {} },
    };
    for (const Seed& seed : seeds) {
        std::vector<uchar> bytes;
        if (!cv::imencode(seed.ext, *seed.mat, bytes, seed.params))
            return 1;
        std::ofstream file(folder + "/" + seed.name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Flushing here brings out a file that did not open or a full disk, which the destructor
        // would pass over silently.
        if (!file.flush())
            return 1;
    }
    cv::Mat small(32, 40, CV_8UC1);
    cv::randu(small, 0, 256);
    // Exactly one of the last two arguments is used. The layouts come to 8 strips of 4 rows, 3 x 2
    // tiles, and 4 strips of which the last has a single row (16 = 3 * 5 + 1).
    if (!writePieces(folder + "/strips.tif", small, COMPRESSION_NONE, 4, 0)
        || !writePieces(folder + "/tiles.tif", small, COMPRESSION_NONE, 0, 16)
        || !writePieces(folder + "/deflated strips.tif", deep(cv::Rect(0, 0, 16, 16)), COMPRESSION_ADOBE_DEFLATE, 5, 0))
        return 1;
    return 0;
}
