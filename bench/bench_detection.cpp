// Times automatic lane placement, band detection and the lanes' result values
// on a generated 4000 x 5000 16-bit gel of 24 lanes with 20 bands each, against
// the floor of reading the picture and smoothing its 8-bit copy once, and
// reports the peak memory of that road.

#include "autoanalysis.h"
#include "laneresults.h"
#include "mwcurvefit.h"
#include "residentmemory.h"
#include "synthgel.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Lets the kernel count the peak from the current resident set again.
bool resetPeak()
{
    // Linux takes the value 5 as a request to set VmHWM back to the current VmRSS. Where the file
    // cannot be opened the result is false, and main then prints that the peak is not measurable.
    QFile clearRefs("/proc/self/clear_refs");
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// What one lane gathers on its way through the timed stages: placement sets the rectangle,
// detection the bands, and the last stage the rest. Band rows count from the top of the rectangle,
// not of the picture. Rf and weights hold one entry per band, in band order.
struct LaneResult
{
    QRect rect;
    LaneBands bands;
    QList<qint64> volumes;
    QList<double> rf;
    QList<double> weights;
};

// Returns the shortest run in milliseconds, since other load on the machine can only lengthen a
// run. The work is repeated in full, so it has to reset whatever it appends to; what its last run
// leaves behind feeds the next stage.
double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const synth::GelSpec spec = synth::benchmarkGel();
    const std::string path = QDir(dir.path()).filePath("bench_gel.tif").toStdString();
    // Uncompressed, as scanners write them: decoding must not hide the analysis.
    if (!cv::imwrite(path, synth::renderGel(spec), {cv::IMWRITE_TIFF_COMPRESSION, 1})) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("gel: %d x %d, 16 bit, %zu lanes of %zu bands\n", spec.cols, spec.rows, spec.lanes.size(),
                spec.lanes.front().bands.size());

    const int runs = 3;
    cv::Mat work;
    // The floor includes decoding the file. The matrix of the last read stays in work and is the
    // input of every later stage.
    const double floorMs = bestOf(runs, [&]() {
        work = cv::imread(path, cv::IMREAD_UNCHANGED);
        cv::Mat eight, smoothed;
        // The conversion rounds and saturates: 25500 becomes 100, while 65535 would give 257 and
        // is held at 255.
        work.convertTo(eight, CV_8U, 1.0 / 255.0);
        cv::medianBlur(eight, smoothed, 3);
    });
    const double imageMb = work.total() * work.elemSize() / 1048576.0;

    // The reset has to come after the floor runs, or their buffers would count towards the peak.
    // The base is read while work is loaded, so the difference at the end is what the stages add
    // on top of the picture.
    const bool peakKnown = resetPeak();
    const long baseKb = residentKb("VmRSS:");

    AutoLanes lanes;
    QList<LaneResult> results;
    const double lanesMs = bestOf(runs, [&]() {
        lanes = findLanesAutomatically(work);
        results.clear();
        for (const LaneSpan& span : lanes.spans) {
            LaneResult lane;
            lane.rect = laneRectangle(span, lanes.range, lanes.width, work.rows);
            results.append(lane);
        }
        // Placement leaves its lanes ordered from left to right.
        std::sort(results.begin(), results.end(),
                  [](const LaneResult& a, const LaneResult& b) { return a.rect.left() < b.rect.left(); });
    });

    const double bandsMs = bestOf(runs, [&]() {
        QVector<QPolygonF> contours;
        for (const LaneResult& lane : results)
            contours.append(rectangleContour(lane.rect));
        // Contours were appended in the order of results, so entry i of the answer belongs to lane
        // i.
        const QVector<LaneBands> bands = findBandsOfLanes(work, contours, BandProfileAnalyzer(0));
        for (int i = 0; i < results.size(); ++i)
            results[i].bands = bands.at(i);
    });

    // Lane 0 carries the standard: one value per band, falling by a quarter
    // each; the other lanes read their weights from its log-linear fit.
    QList<double> slopes, intercepts, r2s;
    // Two passes are needed: the first measures each lane and collects the standard's points from
    // lane 0, and only after the fit can the second turn Rf into weights. Lane 0 is the leftmost
    // because placement sorted the list.
    const double valuesMs = bestOf(runs, [&]() {
        QList<double> logs, standardRf;
        for (int l = 0; l < results.size(); ++l) {
            LaneResult& lane = results[l];
            lane.volumes.clear();
            lane.rf.clear();
            const QPolygonF contour = sortedContour(rectangleContour(lane.rect));
            const int top = lane.rect.top();
            QList<double> uppers, lowers;
            for (int j = 0; j < lane.bands.centre.size(); ++j) {
                // Moves band rows from lane to picture coordinates: with the lane's top at 200, an
                // upper edge at 35 becomes row 235.
                uppers.append(top + lane.bands.upper[j]);
                lowers.append(top + lane.bands.lower[j]);
            }
            lane.volumes = bandRawVolumes(work, contour, lane.rect.width(), uppers, lowers);
            for (int j = 0; j < lane.bands.centre.size(); ++j) {
                // A mobility that cannot be computed is kept as 0 rather than skipped, so that rf
                // stays in step with the bands.
                lane.rf.append(relativeMobility(top + lane.bands.centre[j], top, lane.rect.bottom()).value_or(0));
                if (l == 0) {
                    // The standard's weights run 1000, 800, 640 and so on, giving logs of 3, 2.903
                    // and 2.806. Each log is appended together with its Rf, so both lists pair up
                    // by index for the fit.
                    logs.append(std::log10(1000.0 / std::pow(1.25, j)));
                    standardRf.append(lane.rf.last());
                }
            }
        }
        fitMWCurve(LogLinerFit, logs, standardRf, &slopes, &intercepts, &r2s);
        for (LaneResult& lane : results) {
            lane.weights.clear();
            for (double rf : lane.rf)
                lane.weights.append(molecularWeight(rf, slopes, intercepts, standardRf, LogLinerFit).value_or(0));
        }
    });
    // Read before the fingerprint and the report, so the peak spans all runs of the three stages
    // and nothing later.
    const long peakKb = residentKb("VmHWM:");

    // A fingerprint of every lane, band row and volume: a faster form of the
    // road must leave it as it is.
    int bandCount = 0;
    qint64 volumeSum = 0;
    quint64 fingerprint = 1469598103934665603ull;
    // Multiplying after each XOR, modulo 2^64, makes the order of the values count as well as the
    // values themselves.
    auto mix = [&fingerprint](qint64 v) { fingerprint = (fingerprint ^ quint64(v)) * 1099511628211ull; };
    // The threshold is cut to six decimals: 0.1234567 enters as 123456. Rf and weights are not
    // mixed in, so a change in those alone leaves the fingerprint the same.
    mix(qint64(lanes.laneThreshold * 1e6));
    for (const LaneResult& lane : results) {
        bandCount += lane.bands.centre.size();
        mix(lane.rect.left());
        mix(lane.rect.top());
        mix(lane.rect.bottom());
        for (int j = 0; j < lane.bands.centre.size(); ++j) {
            mix(lane.bands.upper[j]);
            mix(lane.bands.centre[j]);
            mix(lane.bands.lower[j]);
        }
        for (qint64 v : lane.volumes) {
            volumeSum += v;
            mix(v);
        }
    }
    std::printf("lanes found: %zu (width %d, rows %d..%d), bands found: %d, volume sum %lld\n", lanes.spans.size(),
                lanes.width, lanes.range.first, lanes.range.second, bandCount, (long long)volumeSum);
    std::printf("fingerprint of lanes, band rows and volumes: %016llx\n", (unsigned long long)fingerprint);
    if (!slopes.isEmpty())
        std::printf("log-linear fit on lane 1: slope %.4f, intercept %.4f, R2 %.4f\n", slopes[0], intercepts[0], r2s[0]);

    // A sum of each stage's best time, which may come from different runs.
    const double roadMs = lanesMs + bandsMs + valuesMs;
    std::printf("floor (imread + 3x3 median of the 8-bit copy): %8.1f ms\n", floorMs);
    std::printf("automatic lane placement:                      %8.1f ms\n", lanesMs);
    std::printf("band detection over all lanes:                 %8.1f ms\n", bandsMs);
    std::printf("result values (volumes, Rf, fit):              %8.1f ms\n", valuesMs);
    std::printf("lanes + bands + values: %.1f ms = %.2f x floor (goal 1.5)\n", roadMs, roadMs / floorMs);
    if (peakKnown && baseKb >= 0 && peakKb >= 0) {
        // Both readings are in kB: a base of 100000 and a peak of 202400 make 100 MB.
        const double roadMb = (peakKb - baseKb) / 1024.0;
        std::printf("peak memory of the road: %.1f MB = %.2f x the 16-bit image (%.1f MB; goal 5)\n", roadMb,
                    roadMb / imageMb, imageMb);
    } else {
        std::printf("peak memory: not measurable here\n");
    }
    return 0;
}
