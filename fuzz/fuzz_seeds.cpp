// Writes the fuzzer's starting corpus into the folder given, made when it is
// missing: small pictures in every format and variant the header check reads.
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return 1;
    cv::Mat grey(24, 40, CV_8UC1), colour(24, 40, CV_8UC3), deep(24, 40, CV_16UC1);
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
        if (!file.flush())
            return 1;
    }
    return 0;
}
