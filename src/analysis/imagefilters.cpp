#include "imagefilters.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Runs work(r0, r1) over stripes of rows that together cover 0 .. rows - 1,
// on as many cores as OpenCV uses. Stripes are at least minRows high unless
// the caller fixes their height.
template <typename Work>
void forEachStripe(int rows, int stripeRows, int minRows, const Work& work)
{
    if (rows <= 0)
        return;
    if (stripeRows <= 0) {
        const int pieces = 2 * std::max(1, cv::getNumThreads());
        stripeRows = std::max(minRows, (rows + pieces - 1) / pieces);
    }
    const int stripes = (rows + stripeRows - 1) / stripeRows;
    cv::parallel_for_(cv::Range(0, stripes), [&](const cv::Range& range) {
        for (int s = range.start; s < range.end; ++s)
            work(s * stripeRows, std::min(rows, (s + 1) * stripeRows));
    });
}

// One stripe's output rows r0 .. r1 - 1 of a whole-picture filter, computed on
// the rows v0 .. v1 - 1 around them and copied into dst.
void copyStripe(const cv::Mat& computed, int v0, int r0, int r1, cv::Mat& dst)
{
    computed.rowRange(r0 - v0, r1 - v0).copyTo(dst.rowRange(r0, r1));
}

// ---- binary masks

// out(x) = value where in holds value anywhere in x - a .. x - a + k - 1
// (inside the row), else the other of 0 and 255: a run s .. e of value
// reaches from s - (k - 1 - a) to e + a.
void spreadRow(const uchar* in, uchar* out, int width, int k, int a, uchar value)
{
    const uchar other = uchar(255 - value);
    std::memset(out, other, size_t(width));
    const uchar* end = in + width;
    const uchar* p = in;
    while (p < end) {
        const auto* start = static_cast<const uchar*>(std::memchr(p, value, size_t(end - p)));
        if (!start)
            break;
        const auto* stop = static_cast<const uchar*>(std::memchr(start, other, size_t(end - start)));
        if (!stop)
            stop = end;
        const int lo = std::max(0, int(start - in) - (k - 1 - a));
        const int hi = std::min(width - 1, int(stop - in) - 1 + a);
        std::memset(out + lo, value, size_t(hi - lo + 1));
        p = stop;
    }
}

// counts[x] goes up (or down) by one where row[x] == value.
void countValue(uchar* counts, const uchar* row, int width, uchar value, bool up)
{
    int x = 0;
#if CV_SIMD
    const cv::v_uint8 target = cv::vx_setall_u8(value);
    const cv::v_uint8 one = cv::vx_setall_u8(1);
    const int lanes = cv::v_uint8::nlanes;
    for (; x <= width - lanes; x += lanes) {
        const cv::v_uint8 hit = (cv::vx_load(row + x) == target) & one;
        const cv::v_uint8 c = cv::vx_load(counts + x);
        cv::v_store(counts + x, up ? c + hit : c - hit);
    }
#endif
    for (; x < width; ++x) {
        if (row[x] == value)
            counts[x] = uchar(up ? counts[x] + 1 : counts[x] - 1);
    }
}

// out[x] = value where counts[x] > 0, else the other of 0 and 255.
void writeCounted(uchar* out, const uchar* counts, int width, uchar value)
{
    int x = 0;
#if CV_SIMD
    const cv::v_uint8 zero = cv::vx_setzero_u8();
    const int lanes = cv::v_uint8::nlanes;
    for (; x <= width - lanes; x += lanes) {
        const cv::v_uint8 none = cv::vx_load(counts + x) == zero;
        cv::v_store(out + x, value == 255 ? ~none : none);
    }
#endif
    const uchar other = uchar(255 - value);
    for (; x < width; ++x)
        out[x] = counts[x] ? value : other;
}

// One erosion (value 0 spreads) or dilation (value 255 spreads) with a k x k
// rectangle anchored at (k / 2, k / 2); pixels outside the picture spread
// nothing, as OpenCV's default border for morphology behaves. Rows first,
// then a count per column over the window's rows.
void spreadMask(const cv::Mat& src, cv::Mat& dst, int k, uchar value, int stripeRows)
{
    const int rows = src.rows;
    const int cols = src.cols;
    const int a = k / 2;
    forEachStripe(rows, stripeRows, 4 * k, [&](int r0, int r1) {
        thread_local std::vector<uchar> ring;
        thread_local std::vector<uchar> counts;
        ring.resize(size_t(k) * size_t(cols));
        counts.assign(size_t(cols), 0);
        auto spread = [&](int y) {
            uchar* row = ring.data() + size_t(y % k) * size_t(cols);
            spreadRow(src.ptr<uchar>(y), row, cols, k, a, value);
            countValue(counts.data(), row, cols, value, true);
        };
        // The window of row y holds the rows y - a .. y - a + k - 1 of the picture.
        for (int y = std::max(0, r0 - a); y <= std::min(rows - 1, r0 - a + k - 1); ++y)
            spread(y);
        for (int y = r0; y < r1; ++y) {
            writeCounted(dst.ptr<uchar>(y), counts.data(), cols, value);
            const int leaving = y - a;
            if (leaving >= 0)
                countValue(counts.data(), ring.data() + size_t(leaving % k) * size_t(cols), cols, value, false);
            const int entering = y - a + k;
            if (entering < rows && y + 1 < r1)
                spread(entering);
        }
    });
}

} // namespace

void medianBlur3(const cv::Mat& src, cv::Mat& dst, int stripeRows)
{
    CV_Assert(src.type() == CV_8UC1 || src.type() == CV_16UC1);
    cv::Mat input = src;
    if (src.data == dst.data && src.type() == CV_8UC1)
        input = src.clone();
    dst.create(src.size(), CV_8UC1);
    forEachStripe(input.rows, stripeRows, 16, [&](int r0, int r1) {
        // One row more on each side gives the median its true neighbours.
        const int v0 = std::max(0, r0 - 1);
        const int v1 = std::min(input.rows, r1 + 1);
        thread_local cv::Mat eight;
        thread_local cv::Mat median;
        cv::Mat view = input.rowRange(v0, v1);
        if (input.depth() == CV_16U) {
            view.convertTo(eight, CV_8U, 1.0 / 255.0);
            view = eight;
        }
        cv::medianBlur(view, median, 3);
        copyStripe(median, v0, r0, r1, dst);
    });
}

void rectMorphology(const cv::Mat& src, cv::Mat& dst, int op, int size, int stripeRows)
{
    CV_Assert(src.type() == CV_8UC1 && size >= 1);
    CV_Assert(op == cv::MORPH_ERODE || op == cv::MORPH_DILATE || op == cv::MORPH_OPEN || op == cv::MORPH_CLOSE);
    cv::Mat input = src;
    if (src.data == dst.data)
        input = src.clone();
    dst.create(src.size(), CV_8UC1);
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(size, size));
    // Two passes reach twice the element's size; a wider margin costs little.
    const int margin = 2 * size;
    forEachStripe(input.rows, stripeRows, 4 * size, [&](int r0, int r1) {
        const int v0 = std::max(0, r0 - margin);
        const int v1 = std::min(input.rows, r1 + margin);
        thread_local cv::Mat filtered;
        cv::morphologyEx(input.rowRange(v0, v1), filtered, op, element);
        copyStripe(filtered, v0, r0, r1, dst);
    });
}

void binaryRectMorphology(const cv::Mat& mask, cv::Mat& dst, int op, int size, int stripeRows)
{
    CV_Assert(mask.type() == CV_8UC1 && size >= 1 && size <= 255);
    CV_Assert(op == cv::MORPH_ERODE || op == cv::MORPH_DILATE || op == cv::MORPH_OPEN || op == cv::MORPH_CLOSE);
    const uchar erode = 0;
    const uchar dilate = 255;
    if (op == cv::MORPH_ERODE || op == cv::MORPH_DILATE) {
        const cv::Mat input = mask.data == dst.data ? mask.clone() : mask;
        dst.create(mask.size(), CV_8UC1);
        spreadMask(input, dst, size, op == cv::MORPH_ERODE ? erode : dilate, stripeRows);
        return;
    }
    LargePageMat between(mask.rows, mask.cols, CV_8UC1);
    const bool closing = op == cv::MORPH_CLOSE;
    spreadMask(mask, between.mat, size, closing ? dilate : erode, stripeRows);
    dst.create(mask.size(), CV_8UC1);
    spreadMask(between.mat, dst, size, closing ? erode : dilate, stripeRows);
}

double meanOf(const cv::Mat& image)
{
    CV_Assert(image.type() == CV_8UC1);
    if (image.empty())
        return 0;
    // Whole numbers below 2^53 add up exactly in doubles, in any order; the
    // total is then scaled as cv::mean scales it.
    std::vector<double> sums(size_t(image.rows), 0.0);
    forEachStripe(image.rows, 0, 64, [&](int r0, int r1) { sums[size_t(r0)] = cv::sum(image.rowRange(r0, r1))[0]; });
    double total = 0;
    for (double sum : sums)
        total += sum;
    return total * (1.0 / double(image.total()));
}

void thresholdBinary(const cv::Mat& src, cv::Mat& dst, double threshold)
{
    CV_Assert(src.type() == CV_8UC1);
    // Each stripe reads and writes only its own rows: src may be dst.
    dst.create(src.size(), CV_8UC1);
    forEachStripe(src.rows, 0, 64, [&](int r0, int r1) {
        cv::Mat out = dst.rowRange(r0, r1);
        cv::threshold(src.rowRange(r0, r1), out, threshold, 255, cv::THRESH_BINARY);
    });
}

cv::Rect nonZeroBounds(const cv::Mat& mask)
{
    CV_Assert(mask.type() == CV_8UC1);
    std::vector<cv::Rect> boxes(size_t(mask.rows));
    forEachStripe(mask.rows, 0, 64, [&](int r0, int r1) {
        const cv::Rect box = cv::boundingRect(mask.rowRange(r0, r1));
        if (!box.empty())
            boxes[size_t(r0)] = box + cv::Point(0, r0);
    });
    cv::Rect bounds;
    for (const cv::Rect& box : boxes) {
        if (!box.empty())
            bounds = bounds.empty() ? box : (bounds | box);
    }
    return bounds;
}

LargePageMat::LargePageMat(int rows, int cols, int type)
{
#ifdef __linux__
    const std::size_t bytes = std::size_t(rows) * std::size_t(cols) * CV_ELEM_SIZE(type);
    const std::size_t page = std::size_t(2) << 20;
    if (bytes >= page) {
        length = (bytes + page - 1) / page * page + page; // room to start on a page boundary
        void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped != MAP_FAILED) {
            base = mapped;
            const auto start = (reinterpret_cast<std::uintptr_t>(mapped) + page - 1) & ~std::uintptr_t(page - 1);
            auto* aligned = reinterpret_cast<uchar*>(start);
            madvise(aligned, length - std::size_t(aligned - static_cast<uchar*>(mapped)), MADV_HUGEPAGE);
            mat = cv::Mat(rows, cols, type, aligned);
            return;
        }
        length = 0;
    }
#endif
    mat.create(rows, cols, type);
}

LargePageMat::~LargePageMat()
{
    mat.release();
#ifdef __linux__
    if (base)
        munmap(base, length);
#endif
}
