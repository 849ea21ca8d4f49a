// Runs the fuzz target over the files given (or the files of the folders
// given) without libFuzzer, as a test of every build: each file whole, cut
// short at many lengths, and with single bytes overwritten at many places,
// the same inputs on every run. The target aborts on a wrong verdict and the
// sanitizer build stops at a read outside the input, each of which is kept
// in memory of exactly its size.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

// Every place of a small file; of a larger one, each of its first bytes (a
// header cut or changed anywhere), then places spread over the rest.
constexpr size_t EVERY_PLACE_UP_TO = 16 << 10;
constexpr size_t SPREAD_PLACES = 4096;

void feed(const Input& input, size_t& inputs)
{
    // A copy of its own size, so that a read past its end meets no other bytes.
    const Input exact(input);
    LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
    ++inputs;
}

// The places a seed is cut or overwritten at.
std::vector<size_t> places(size_t size)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < std::min(size, EVERY_PLACE_UP_TO); ++i)
        at.push_back(i);
    if (size > EVERY_PLACE_UP_TO) {
        for (size_t k = 0; k < SPREAD_PLACES; ++k)
            at.push_back(EVERY_PLACE_UP_TO + (size - EVERY_PLACE_UP_TO) * k / SPREAD_PLACES);
    }
    return at;
}

void replay(const Input& seed, size_t& inputs)
{
    feed(seed, inputs);
    for (const size_t at : places(seed.size())) {
        feed(Input(seed.begin(), seed.begin() + std::ptrdiff_t(at)), inputs);
        // Bytes that end a structure, start a marker or make a count huge.
        for (const uint8_t value : { uint8_t(0x00), uint8_t(0xFF), uint8_t(seed[at] ^ 0x80) }) {
            Input changed = seed;
            changed[at] = value;
            feed(changed, inputs);
        }
    }
}

bool readFile(const std::filesystem::path& path, Input& bytes)
{
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    size_t inputs = 0;
    for (const auto& path : files) {
        Input seed;
        if (!readFile(path, seed)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        replay(seed, inputs);
    }
    std::printf("%zu inputs from %zu files\n", inputs, files.size());
    // No file is no test.
    return files.empty() ? 1 : 0;
}
