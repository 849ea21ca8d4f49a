/*
 * Turns the row sums of a lane into bands by finding peaks and steep edges separately and then
 * pairing them. An image is first reduced to row sums; these become points whose x is the row and
 * whose y is the sum. extractBands runs findPeaks once for sensitivity 0, or twice with different
 * heights and merges the results. The final pairing keeps only the start and end pairs with a peak
 * between them, so an edge pair alone never becomes a band.
 */
#include "bandprofileanalyzer.h"

#include "ci_maincontrol.h"

#include <opencv2/core.hpp>

namespace {

// Both heights are differences between row sums and must be exceeded: at 300, a difference of 300
// fails and 301 passes.
const int StrictHeight = 300;
const int LenientHeight = 150;
// Peaks are searched from this row to rows - 16; shorter profiles hold none.
const int MinProfileRows = 29;

enum class EdgeState { None, Rising, Falling };

// A band candidate with the first peak strictly inside it.
struct Triple
{
    QPointF peak;
    QPointF start;
    QPointF end;
};

// First peak whose row lies strictly between start and end, or -1.
int peakInside(const QVector<QPointF>& peaks, const QPointF& start, const QPointF& end)
{
    for (int k = 0; k < peaks.size(); ++k) {
        if (peaks[k].x() > start.x() && peaks[k].x() < end.x())
            return k;
    }
    return -1;
}

// starts[j] and ends[j] must belong together, so both lists need the same length. A pair without a
// peak is dropped, and one with several peaks yields only the topmost.
QVector<Triple> pairBands(const QVector<QPointF>& peaks, const QVector<QPointF>& starts, const QVector<QPointF>& ends)
{
    QVector<Triple> triples;
    for (int j = 0; j < starts.size(); ++j) {
        const int k = peakInside(peaks, starts[j], ends[j]);
        if (k >= 0)
            triples.append({peaks[k], starts[j], ends[j]});
    }
    return triples;
}

} // namespace

BandProfileAnalyzer::BandProfileAnalyzer()
    : mainCtrl(CI_MainControl::instance())
{
}

BandProfileAnalyzer::BandProfileAnalyzer(int sensitivity)
    : fixedSensitivity(sensitivity)
{
}

int BandProfileAnalyzer::currentSensitivity() const
{
    return mainCtrl ? mainCtrl->userOpts.detectSensitivity : fixedSensitivity;
}

void BandProfileAnalyzer::findBands(const cv::Mat& laneImage, QList<int>& upperLimits, QList<int>& centres,
                                    QList<int>& lowerLimits) const
{
    CV_Assert(laneImage.empty() || laneImage.type() == CV_8UC1);
    // This also returns for an empty image, before cv::reduce sees it.
    if (laneImage.rows < MinProfileRows)
        return;
    cv::Mat rowSums;
    cv::reduce(laneImage, rowSums, 1, cv::REDUCE_SUM, CV_32S);
    const int* sums = rowSums.ptr<int>();
    findBandsInProfile(QVector<int>(sums, sums + laneImage.rows), upperLimits, centres, lowerLimits);
}

void BandProfileAnalyzer::findBandsInProfile(const QVector<int>& rowSums, QList<int>& upperLimits,
                                             QList<int>& centres, QList<int>& lowerLimits) const
{
    if (rowSums.size() < MinProfileRows)
        return;
    Points profile(rowSums.size());
    for (int i = 0; i < rowSums.size(); ++i)
        profile[i] = QPointF(i, double(rowSums[i]));

    Points peaks, starts, ends;
    extractBands(profile, peaks, starts, ends);
    for (const Triple& band : pairBands(peaks, starts, ends)) {
        centres.append(int(band.peak.x()));
        upperLimits.append(int(band.start.x()));
        lowerLimits.append(int(band.end.x()));
    }
}

void BandProfileAnalyzer::extractBands(const Points& profile, Points& peaks, Points& starts, Points& ends) const
{
    if (currentSensitivity() == 0) {
        findPeaks(profile, peaks, starts, ends, StrictHeight);
        return;
    }

    Points peaksA, startsA, endsA, peaksB, startsB, endsB;
    findPeaks(profile, peaksA, startsA, endsA, StrictHeight);
    findPeaks(profile, peaksB, startsB, endsB, LenientHeight);
    const QVector<Triple> strict = pairBands(peaksA, startsA, endsA);
    // The lenient pass decides which bands come out; the strict pass can only move their
    // boundaries. If the starts are row 30 with sum 900 (strict) and row 27 with sum 700
    // (lenient), row 30 is kept.
    QVector<Triple> lenient = pairBands(peaksB, startsB, endsB);

    // A band both passes found keeps, on each side, the boundary higher on the hill.
    for (const Triple& a : strict) {
        for (Triple& b : lenient) {
            if (b.peak.x() != a.peak.x())
                continue;
            if (a.start.y() > b.start.y())
                b.start = a.start;
            if (a.end.y() > b.end.y())
                b.end = a.end;
            break;
        }
    }
    for (const Triple& b : lenient) {
        peaks.append(b.peak);
        starts.append(b.start);
        ends.append(b.end);
    }
}

void BandProfileAnalyzer::findPeaks(const Points& profile, Points& peaks, Points& starts, Points& ends,
                                    int height) const
{
    const int n = profile.size();
    if (n < MinProfileRows)
        return;
    auto y = [&profile](int i) { return profile[i].y(); };

    // Steps of exactly 1 count as flat; a flat stretch takes the direction of
    // the next real step, and one at the very end counts as rising.
    QVector<int> slope(n - 1);
    for (int i = 0; i < n - 1; ++i) {
        const double d = y(i + 1) - y(i);
        slope[i] = d > 1 ? 1 : (d < -1 ? -1 : 0);
    }
    // Going backwards means slope[i + 1] is already settled. For the sums 100, 105, 105, 106, 102
    // the slopes become 1, -1, -1, -1, which puts the peak at the first 105, where the plateau
    // begins.
    for (int i = n - 2; i >= 0; --i) {
        if (slope[i] == 0)
            slope[i] = i == n - 2 ? 1 : (slope[i + 1] > 0 ? 1 : -1);
    }

    Points found;
    // The limits keep p - 13 and p + 13 inside the profile; with 29 rows only row 13 is tried.
    for (int p = 13; p <= n - 16; ++p) {
        if (slope[p - 1] != 1 || slope[p] != -1)
            continue;
        // One distance is enough, but the sum must drop by more than height on both sides at that
        // same distance. The break keeps a peak from being added twice.
        for (int distance : {8, 3, 13}) {
            if (y(p) - y(p - distance) > height && y(p) - y(p + distance) > height) {
                found.append(profile[p]);
                break;
            }
        }
    }
    // Of two peaks closer than 10 rows only the lower one stays.
    for (int k = 0; k < found.size(); ++k) {
        // Each peak is compared with its next neighbour even if that one is dropped too: of rows
        // 20, 27 and 34 only 34 stays.
        if (k + 1 < found.size() && found[k + 1].x() - found[k].x() < 10)
            continue;
        peaks.append(found[k]);
    }

    EdgeState state = EdgeState::None;
    Points rising, falling;
    auto closeFalling = [&]() {
        trimFallingRun(falling);
        ends.append(falling.last());
        falling.clear();
    };
    // The last j is n - 4 because j + 3 is read. Rows that are not steep leave the state alone, so
    // a run may contain gaps, which the trimming handles.
    for (int j = 0; j <= n - 4; ++j) {
        if (y(j + 1) - y(j) > 50 && y(j + 3) - y(j) > height) {
            if (state == EdgeState::Falling)
                closeFalling();
            rising.append(profile[j]);
            state = EdgeState::Rising;
        } else if (y(j) - y(j + 1) > 50 && y(j) - y(j + 3) > height) {
            if (state == EdgeState::Rising) {
                trimRisingRun(rising);
                starts.append(rising.first());
                rising.clear();
            } else if (state == EdgeState::None) {
                // A fall with no rise before it: the band opens near the lane's top.
                starts.append(profile[5]);
            }
            falling.append(profile[j]);
            state = EdgeState::Falling;
        }
    }
    // A fall still open at the bottom gets its end here, which keeps starts and ends equally long.
    // An open rise is discarded, as it has added no start yet.
    if (!falling.isEmpty())
        closeFalling();
}

void BandProfileAnalyzer::trimRisingRun(Points& run)
{
    // Drops the points before the first gap of more than 10 rows: rows 5, 6, 20, 21 become 20, 21.
    for (int i = 0; i + 1 < run.size(); ++i) {
        if (run[i + 1].x() - run[i].x() > 10) {
            run.remove(0, i + 1);
            return;
        }
    }
}

void BandProfileAnalyzer::trimFallingRun(Points& run)
{
    // Here the last gap counts: rows 30, 31, 45, 46 are cut to 30, 31, so the band ends at row 31.
    int gap = 0;
    for (int i = 0; i + 1 < run.size(); ++i) {
        if (run[i + 1].x() - run[i].x() > 10)
            gap = i;
    }
    // Index 0 doubles as "no gap": a gap right after the first point keeps the run whole.
    if (gap > 0)
        run.resize(gap + 1);
}
