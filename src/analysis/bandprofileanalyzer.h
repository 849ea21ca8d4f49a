#pragma once
// Finds the bands of one lane from the row profile of its 8-bit cut-out: every
// band is an upper limit, a centre (the peak) and a lower limit, in lane rows.

#include <opencv2/core.hpp>

#include <QList>
#include <QPointF>
#include <QVector>

class CI_MainControl;

class BandProfileAnalyzer
{
public:
    // Reads the detection sensitivity of the user options at every run.
    BandProfileAnalyzer();
    // A fixed sensitivity: 0 is low; any other value is high (two passes merged).
    explicit BandProfileAnalyzer(int sensitivity);

    // Appends one entry per band, top down, to each list. laneImage is an
    // 8-bit one-channel cut-out; pixels outside the lane are 0.
    void findBands(const cv::Mat& laneImage, QList<int>& upperLimits, QList<int>& centres,
                   QList<int>& lowerLimits) const;
    // The same from the row sums of the lane image, top down.
    void findBandsInProfile(const QVector<int>& rowSums, QList<int>& upperLimits, QList<int>& centres,
                            QList<int>& lowerLimits) const;

private:
    using Points = QVector<QPointF>;

    void extractBands(const Points& profile, Points& peaks, Points& starts, Points& ends) const;
    void findPeaks(const Points& profile, Points& peaks, Points& starts, Points& ends, int height) const;
    static void trimRisingRun(Points& run);
    static void trimFallingRun(Points& run);

    int currentSensitivity() const;

    CI_MainControl* mainCtrl = nullptr;
    int fixedSensitivity = 0;
};
