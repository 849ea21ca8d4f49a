/*
 * Pins down the arithmetic of the image functions by running them on synthetic matrices whose
 * results can be worked out by hand. Tables supply inputs and expected values, and the test of the
 * same name without _data fetches one row, calls the function and looks at chosen pixels or sizes.
 * Whether a function truncates, rounds or saturates is part of what is checked, so a change of
 * arithmetic can show up as a difference of one level. Some functions return a new matrix, while
 * invertImage(), denoiseImage(), drawPseudoColorBar() and stretchContrast16() change their
 * argument, which decides where a copy is kept.
 */
#include "imageops.h"

#include <QtTest>
#include <opencv2/imgproc.hpp>

Q_DECLARE_METATYPE(cv::Vec3b)
Q_DECLARE_METATYPE(cv::Size)

// The pixel work of the image operations on small synthetic matrices.
class TestImageOps : public QObject
{
    Q_OBJECT

    static cv::Mat greyPixel(int v) { return cv::Mat(1, 1, CV_8UC1, cv::Scalar(v)); }

    // A grey picture of the given background with one probe pixel at the top left.
    static cv::Mat probedPicture(int background, int probe)
    {
        // With 10000 pixels the probe moves the mean by at most 255 / 10000, about 0.03, so the
        // background alone decides the colour bands.
        cv::Mat picture(100, 100, CV_8UC3, cv::Scalar::all(background));
        picture.at<cv::Vec3b>(0, 0) = cv::Vec3b(uchar(probe), uchar(probe), uchar(probe));
        return picture;
    }

private slots:
    void intensityWindow_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("below the window") << 40 << 200 << 39 << 0;
        QTest::newRow("at its lower end") << 40 << 200 << 40 << 0;
        QTest::newRow("inside, truncated") << 40 << 200 << 120 << 127; // 80 / 160 * 255 = 127.5
        QTest::newRow("at its upper end") << 40 << 200 << 200 << 255;
        QTest::newRow("above the window") << 40 << 200 << 201 << 255;
        // With low equal to high the span is 0 and cannot serve as a divisor. The three rows fix
        // the outcome: up to the level gives 0, above it gives 255.
        QTest::newRow("one-level window, below") << 100 << 100 << 99 << 0;
        QTest::newRow("one-level window, on it") << 100 << 100 << 100 << 0;
        QTest::newRow("one-level window, above") << 100 << 100 << 101 << 255;
        QTest::newRow("full window keeps 0") << 0 << 255 << 0 << 0;
        QTest::newRow("full window keeps 77") << 0 << 255 << 77 << 77;
        QTest::newRow("full window keeps 255") << 0 << 255 << 255 << 255;
    }

    void intensityWindow()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, value);
        QFETCH(int, expected);
        // The leading :: is needed because the slot has the same name and would hide the free
        // function inside the class.
        const cv::Mat result = ::intensityWindow(greyPixel(value), low, high);
        QCOMPARE(result.type(), CV_8UC1);
        QCOMPARE(int(result.at<uchar>(0)), expected);
    }

    void brightnessContrast_data()
    {
        QTest::addColumn<double>("contrast");
        QTest::addColumn<double>("brightness");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        // The rows fit contrast * value + brightness, saturated to 0..255: 2.5 * 60 - 100 = 50,
        // 1.5 * 201 = 301.5 becomes 255, and 60 - 100 = -40 becomes 0. The double literals must
        // stay, since a column accepts values of its own type only.
        QTest::newRow("neutral") << 1.0 << 0.0 << 77 << 77;
        QTest::newRow("contrast 0 gives the brightness") << 0.0 << 50.0 << 200 << 50;
        QTest::newRow("contrast 0, brightness saturated") << 0.0 << 300.0 << 10 << 255;
        QTest::newRow("gain and offset") << 2.5 << -100.0 << 60 << 50;
        QTest::newRow("saturates above") << 1.5 << 0.0 << 201 << 255;
        QTest::newRow("saturates below") << 1.0 << -100.0 << 60 << 0;
        QTest::newRow("rounds to nearest") << 1.27 << 0.0 << 10 << 13;
    }

    void brightnessContrast()
    {
        QFETCH(double, contrast);
        QFETCH(double, brightness);
        QFETCH(int, value);
        QFETCH(int, expected);
        QCOMPARE(int(::brightnessContrast(greyPixel(value), contrast, brightness).at<uchar>(0)), expected);
    }

    void inverseAndDenoise()
    {
        cv::Mat picture(9, 9, CV_8UC3, cv::Scalar(10, 20, 30));
        picture.at<cv::Vec3b>(4, 4) = cv::Vec3b(255, 255, 255); // a speck of noise
        // A deep copy, since invertImage() and denoiseImage() change picture itself and a plain
        // cv::Mat copy would change with it.
        const cv::Mat original = picture.clone();

        invertImage(picture);
        QCOMPARE(picture.at<cv::Vec3b>(0, 0), cv::Vec3b(245, 235, 225));
        QCOMPARE(picture.at<cv::Vec3b>(4, 4), cv::Vec3b(0, 0, 0));
        invertImage(picture);
        // NORM_INF is the largest difference of any channel, so 0 means every pixel is restored.
        // The denoising below relies on this: it starts from the original colours again.
        QCOMPARE(cv::norm(picture, original, cv::NORM_INF), 0.0);

        denoiseImage(picture);
        QCOMPARE(picture.at<cv::Vec3b>(4, 4), cv::Vec3b(10, 20, 30));
        QCOMPARE(picture.size(), original.size());
    }

    // The colour of one probe pixel by its grey level. The background sets
    // the mean and so b (levels per colour band) and s (colour step):
    // 202 gives b 40 and s 6; 242 gives b 48 and s 5; a dark 28 is ranked by
    // its negative (mean about 227), b 45 and s 5.
    void pseudoColorTable_data()
    {
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("probe");
        QTest::addColumn<cv::Vec3b>("bgr");
        QTest::addColumn<int>("flag");

        // The expected colours fit b = mean / 5 and s = 255 / b, both truncated: 202 / 5 = 40.4
        // gives 40, and 255 / 40 = 6.4 gives 6. In the first band green is s * level, so level 40
        // gives 240.
        QTest::newRow("darkest is red") << 202 << 0 << cv::Vec3b(0, 0, 255) << 1;
        QTest::newRow("b: red to orange") << 202 << 40 << cv::Vec3b(0, 240, 255) << 1;
        // Green restarts at 165 and grows by 2 per level: 165 + 2 * (41 - 40) = 167, and level 80
        // reaches 245.
        QTest::newRow("b + 1: orange") << 202 << 41 << cv::Vec3b(0, 167, 255) << 1;
        QTest::newRow("2b: orange to yellow") << 202 << 80 << cv::Vec3b(0, 245, 255) << 1;
        QTest::newRow("2b + 1: yellow") << 202 << 81 << cv::Vec3b(0, 255, 249) << 1;
        QTest::newRow("3b: yellow to green") << 202 << 120 << cv::Vec3b(0, 255, 15) << 1;
        // Blue rises by s per level from here, 6 at 121 and 240 at 160; in the band after it green
        // falls, 255 - 6 * 30 = 75 at 190.
        QTest::newRow("3b + 1: green") << 202 << 121 << cv::Vec3b(6, 255, 0) << 1;
        QTest::newRow("4b: green to cyan") << 202 << 160 << cv::Vec3b(240, 255, 0) << 1;
        QTest::newRow("4b + 1: cyan") << 202 << 161 << cv::Vec3b(255, 249, 0) << 1;
        QTest::newRow("5b - 10: last coloured") << 202 << 190 << cv::Vec3b(255, 75, 0) << 1;
        QTest::newRow("5b - 9: grey") << 202 << 191 << cv::Vec3b(191, 191, 191) << 0;
        QTest::newRow("white stays") << 202 << 255 << cv::Vec3b(255, 255, 255) << 0;
        // 165 + 2 (94 - 48) = 257 saturates rather than wrapping to 1.
        QTest::newRow("orange band saturates") << 242 << 94 << cv::Vec3b(0, 255, 255) << 1;
        QTest::newRow("orange band below saturation") << 242 << 93 << cv::Vec3b(0, 255, 255) << 1;
        QTest::newRow("orange band start, b 48") << 242 << 49 << cv::Vec3b(0, 167, 255) << 1;
        QTest::newRow("dark picture: brightest is red") << 28 << 255 << cv::Vec3b(0, 0, 255) << 1;
        QTest::newRow("dark picture: orange") << 28 << 200 << cv::Vec3b(0, 185, 255) << 1;
        QTest::newRow("dark picture: last coloured") << 28 << 40 << cv::Vec3b(255, 80, 0) << 1;
        // The negative is 216 = 5b - 9, just past the coloured range. The picture keeps 39, not
        // the 216 used for ranking.
        QTest::newRow("dark picture: keeps its own grey") << 28 << 39 << cv::Vec3b(39, 39, 39) << 0;
    }

    void pseudoColorTable()
    {
        QFETCH(int, background);
        QFETCH(int, probe);
        QFETCH(cv::Vec3b, bgr);
        QFETCH(int, flag);
        const PseudoColor result = pseudoColor(probedPicture(background, probe));
        QCOMPARE(result.image.at<cv::Vec3b>(0, 0), bgr);
        QCOMPARE(int(result.mask.at<uchar>(0, 0)), flag);
        // The background itself is never coloured.
        QCOMPARE(int(result.mask.at<uchar>(50, 50)), 0);
        QCOMPARE(result.image.at<cv::Vec3b>(50, 50), cv::Vec3b(uchar(background), uchar(background), uchar(background)));
    }

    void pseudoColorOfFlatPictures_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("darker"); // pixels one level darker, of 10
        QTest::addColumn<bool>("inverted");
        QTest::newRow("mean 128 is not inverted") << 128 << 0 << false;
        // Nine pixels of 128 and one of 127 give 127.9. A mean rounded to 128 before the
        // comparison would not be inverted.
        QTest::newRow("mean 127.9 is inverted") << 128 << 1 << true;
        QTest::newRow("mean 0 is inverted") << 0 << 0 << true;
    }

    void pseudoColorOfFlatPictures()
    {
        QFETCH(int, value);
        QFETCH(int, darker);
        QFETCH(bool, inverted);
        cv::Mat picture(1, 10, CV_8UC3, cv::Scalar::all(value));
        picture.colRange(0, darker).setTo(cv::Scalar::all(value - 1));
        const PseudoColor result = pseudoColor(picture);
        QCOMPARE(result.inverted, inverted);
        QCOMPARE(cv::countNonZero(result.mask), 0);
        // Even with inverted set the image comes back in its own greys, not as a negative.
        QCOMPARE(cv::norm(result.image, picture, cv::NORM_INF), 0.0);
    }

    // The scale on a 3000 x 1000 picture (scale factor 1): bar from column
    // 2850, 60 wide; sections of 160 rows from row 100.
    void colourScale_data()
    {
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("ink");
        QTest::newRow("bright picture, black ticks") << 200 << 0;
        QTest::newRow("dark picture, white ticks") << 50 << 255;
    }

    void colourScale()
    {
        QFETCH(int, background);
        QFETCH(int, ink);
        cv::Mat picture(1000, 3000, CV_8UC3, cv::Scalar::all(background));
        drawPseudoColorBar(picture);
        // Five columns inside the bar, which covers 2850 to 2909. The coloured rows below are
        // section starts, 100 + 160 * n, where a band still shows its starting colour.
        const int column = 2855;
        QCOMPARE(picture.at<cv::Vec3b>(100, column), cv::Vec3b(0, 0, 255));   // red at the top
        QCOMPARE(picture.at<cv::Vec3b>(260, column), cv::Vec3b(0, 165, 255)); // orange
        QCOMPARE(picture.at<cv::Vec3b>(420, column), cv::Vec3b(0, 255, 255)); // yellow
        QCOMPARE(picture.at<cv::Vec3b>(580, column), cv::Vec3b(0, 255, 0));   // green
        QCOMPARE(picture.at<cv::Vec3b>(740, column), cv::Vec3b(255, 255, 0)); // cyan
        QCOMPARE(picture.at<cv::Vec3b>(99, column), cv::Vec3b(uchar(background), uchar(background), uchar(background)));
        QVERIFY(picture.at<cv::Vec3b>(902, column) == picture.at<cv::Vec3b>(0, 0)); // ends near row 900
        // Ticks right of the bar, in the ink of the picture's brightness.
        QCOMPARE(picture.at<cv::Vec3b>(260, 2915), cv::Vec3b(uchar(ink), uchar(ink), uchar(ink)));
        // "High" above the bar's left, "Low" near the bottom.
        QVERIFY(cv::countNonZero(inkMask(picture(cv::Rect(2715, 60, 130, 100)), ink)) > 100);
        // The text is checked by a pixel count rather than by glyph shapes. This area overlaps the
        // bar's columns 2850 to 2859, but inkMask() wants all three channels equal to the ink, so
        // bar colours such as (255, 255, 0) are not counted.
        QVERIFY(cv::countNonZero(inkMask(picture(cv::Rect(2730, 850, 130, 60)), ink)) > 100);

        // A narrow picture scales every stroke below a pixel and still gets its scale.
        cv::Mat narrow(200, 300, CV_8UC3, cv::Scalar::all(background));
        drawPseudoColorBar(narrow);
        QCOMPARE(narrow.at<cv::Vec3b>(20, 286), cv::Vec3b(0, 0, 255));
    }

    void tint_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<cv::Vec3b>("bgr");
        // The pixel (10, 20, 31) has the channel average 20.33.
        QTest::newRow("white keeps the average") << QColor(Qt::white) << cv::Vec3b(20, 20, 20);
        QTest::newRow("black is black") << QColor(Qt::black) << cv::Vec3b(0, 0, 0);
        QTest::newRow("red") << QColor(Qt::red) << cv::Vec3b(0, 0, 20);
        // QColor takes red, green, blue but the pixel is stored blue first: 20.33 * 118 / 255 =
        // 9.4 gives green 9, and red 0 comes last.
        QTest::newRow("truncated per channel") << QColor(0, 118, 255) << cv::Vec3b(20, 9, 0);
    }

    void tint()
    {
        QFETCH(QColor, colour);
        QFETCH(cv::Vec3b, bgr);
        const cv::Mat picture(1, 1, CV_8UC3, cv::Scalar(10, 20, 31));
        QCOMPARE(tintImage(picture, colour).at<cv::Vec3b>(0, 0), bgr);
    }

    void colourGradient_data()
    {
        QTest::addColumn<int>("grey");
        QTest::addColumn<cv::Vec3b>("bgr");
        QTest::newRow("black shows the colour") << 0 << cv::Vec3b(255, 118, 0);
        // The rows fit c + (255 - c) * grey / 256, truncated: for green at grey 128, 118 + 137 *
        // 128 / 256 = 186.5 gives 186. Dividing by 256 is why white ends at 254 in the channels
        // where the colour is below 255.
        QTest::newRow("white is nearly white") << 255 << cv::Vec3b(255, 254, 254);
        QTest::newRow("middle") << 128 << cv::Vec3b(255, 186, 127);
    }

    void colourGradient()
    {
        QFETCH(int, grey);
        QFETCH(cv::Vec3b, bgr);
        const cv::Mat picture(1, 1, CV_8UC3, cv::Scalar::all(grey));
        QCOMPARE(applyColorGradient(picture, QColor(0, 118, 255)).at<cv::Vec3b>(0, 0), bgr);
    }

    // The further dark-pixel tints: only pixels not brighter than the mean change.
    void darkPixelTints()
    {
        cv::Mat picture(1, 4, CV_8UC3, cv::Scalar::all(200));
        picture.at<cv::Vec3b>(0, 0) = cv::Vec3b(40, 40, 40); // mean 160
        const QColor colour(0, 100, 200);

        // The colour in blue, green, red order is (200, 100, 0): 0.8 * 40 + 0.2 * 200 = 72. The
        // same picture feeds the two calls after this one, so the tint must go into a new matrix.
        const cv::Mat blended = blendDarkPixels(picture, colour);
        QCOMPARE(blended.at<cv::Vec3b>(0, 0), cv::Vec3b(72, 52, 32)); // 0.8 p + 0.2 c
        QCOMPARE(blended.at<cv::Vec3b>(0, 1), cv::Vec3b(200, 200, 200));

        const cv::Mat marked = markDarkPixelsBlue(picture);
        QCOMPARE(marked.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 40, 40));
        QCOMPARE(marked.at<cv::Vec3b>(0, 1), cv::Vec3b(200, 200, 200));

        const cv::Mat lab = tintDarkPixelsLab(picture, colour);
        // The way through Lab and back rounds, so the tinted pixel is only required to differ and
        // the bright one may be off by one level.
        QVERIFY(lab.at<cv::Vec3b>(0, 0) != picture.at<cv::Vec3b>(0, 0));
        QVERIFY(cv::norm(lab.at<cv::Vec3b>(0, 1), cv::Vec3b(200, 200, 200), cv::NORM_INF) <= 1);
    }

    void contourBounds()
    {
        cv::Mat binary(50, 60, CV_8UC1, cv::Scalar(0));
        QVERIFY(contoursBoundingRect(binary).empty());
        binary(cv::Rect(5, 6, 4, 3)).setTo(255);
        binary(cv::Rect(40, 30, 10, 12)).setTo(255);
        QCOMPARE(contoursBoundingRect(binary), cv::Rect(5, 6, 45, 36));
    }

    void thresholdStagesOfTwoLevels()
    {
        cv::Mat grey(4, 3, CV_8UC1, cv::Scalar(20));
        grey.rowRange(2, 4).setTo(220);
        const ThresholdStages stages = thresholdStages(grey);
        QCOMPARE(stages.threshold, 120.0);
        QCOMPARE(int(stages.stretched.at<uchar>(0, 0)), 0);
        QCOMPARE(int(stages.stretched.at<uchar>(3, 0)), 255);
        QCOMPARE(stages.rowDifferences.rows, 3);
        QCOMPARE(int(stages.rowDifferences.at<uchar>(1, 0)), 255); // the edge between rows 1 and 2
        QCOMPARE(int(stages.rowDifferences.at<uchar>(0, 0)), 0);
        // The weighted stage shows the grey level where the row difference is 255 and 0 where it
        // is 0: row 1 keeps 20, while row 2 loses its 220.
        QCOMPARE(int(stages.weighted.at<uchar>(1, 0)), 20);
        QCOMPARE(int(stages.weighted.at<uchar>(2, 0)), 0);
    }

    void contrastStretch16()
    {
        // Levels 1000 and 2000 occur 30 times each; 5 and 65000 too rarely to count.
        cv::Mat grey(1, 80, CV_16UC1, cv::Scalar(1000));
        grey.colRange(30, 60).setTo(2000);
        grey.colRange(60, 70).setTo(5);
        grey.colRange(70, 75).setTo(65000);
        grey.at<ushort>(0, 75) = 1500;
        stretchContrast16(grey);
        QCOMPARE(int(grey.at<ushort>(0, 0)), 0);
        QCOMPARE(int(grey.at<ushort>(0, 30)), 65535);
        QCOMPARE(int(grey.at<ushort>(0, 60)), 0);
        QCOMPARE(int(grey.at<ushort>(0, 70)), 65535);
        // (1500 - 1000) / (2000 - 1000) * 65535 = 32767.5, truncated. The levels 5 and 65000 lie
        // outside the limits and are clamped to 0 and 65535.
        QCOMPARE(int(grey.at<ushort>(0, 75)), 32767);

        cv::Mat single(1, 30, CV_16UC1, cv::Scalar(700));
        stretchContrast16(single);
        // With one level the lower and upper limits coincide; the result is 0 throughout instead
        // of a division by a zero span.
        QCOMPARE(cv::countNonZero(single), 0);
    }

    void rotateWithBorderSizes_data()
    {
        QTest::addColumn<cv::Size>("source");
        QTest::addColumn<float>("angle");
        QTest::addColumn<cv::Size>("turned");
        QTest::newRow("0 degrees") << cv::Size(60, 40) << 0.0f << cv::Size(60, 40);
        QTest::newRow("90 degrees") << cv::Size(60, 40) << 90.0f << cv::Size(40, 60);
        QTest::newRow("-90 degrees, odd") << cv::Size(61, 41) << -90.0f << cv::Size(41, 61);
        // Sizes are truncated: (60 + 40) * 0.7071 = 70.7 gives 70 both ways. In the last row 101 *
        // cos 7 + 77 * sin 7 = 109.6 gives 109. The f suffixes matter, since the angle column is
        // float and refuses a double.
        QTest::newRow("45 degrees") << cv::Size(60, 40) << 45.0f << cv::Size(70, 70);
        QTest::newRow("45 degrees, nearly square") << cv::Size(51, 50) << 45.0f << cv::Size(71, 71);
        QTest::newRow("7 degrees, odd") << cv::Size(101, 77) << -7.0f << cv::Size(109, 88);
    }

    // Sizes as the turned bounding box; the centre stays the centre and the
    // corners outside the picture are 0.
    void rotateWithBorderSizes()
    {
        QFETCH(cv::Size, source);
        QFETCH(float, angle);
        QFETCH(cv::Size, turned);
        cv::Mat picture(source, CV_16UC1, cv::Scalar(1000));
        cv::Mat result;
        rotateWithBorder(picture, result, angle);
        QCOMPARE(result.size(), turned);
        QCOMPARE(result.type(), CV_16UC1);
        QCOMPARE(int(result.at<ushort>(turned.height / 2, turned.width / 2)), 1000);
        // Quarter turns fill the whole result, so a corner lies outside the picture for the other
        // angles only. The remainder works for negative angles too: -90 gives 0 and -7 gives -7.
        if (angle != 0 && int(angle) % 90 != 0)
            QCOMPARE(int(result.at<ushort>(0, 0)), 0);
    }

    // A quarter turn moves every pixel exactly, whatever the parities of the
    // sizes: the working image stays aligned with the turned display.
    void quarterTurnsAreExact_data()
    {
        QTest::addColumn<cv::Size>("source");
        QTest::newRow("even") << cv::Size(60, 40);
        QTest::newRow("odd") << cv::Size(61, 41);
        QTest::newRow("mixed") << cv::Size(60, 41);
    }

    void quarterTurnsAreExact()
    {
        QFETCH(cv::Size, source);
        cv::Mat picture(source, CV_8UC1);
        // The upper bound is exclusive, giving 0 to 255. Random pixels make a shift by one row or
        // column visible, which a uniform picture would hide.
        cv::randu(picture, 0, 256);
        cv::Mat result;
        cv::Mat expected;
        rotateWithBorder(picture, result, -90); // the picture item's +90: clockwise on screen
        cv::rotate(picture, expected, cv::ROTATE_90_CLOCKWISE);
        QCOMPARE(cv::norm(result, expected, cv::NORM_INF), 0.0);
        rotateWithBorder(picture, result, 90);
        cv::rotate(picture, expected, cv::ROTATE_90_COUNTERCLOCKWISE);
        QCOMPARE(cv::norm(result, expected, cv::NORM_INF), 0.0);
        rotateWithBorder(picture, result, 0);
        QCOMPARE(cv::norm(result, picture, cv::NORM_INF), 0.0);
    }

    // A bright dot 20 pixels right of the centre, turned 45 degrees
    // counter-clockwise, lands up and to the right at 14 pixels in each direction.
    void turnDirection()
    {
        cv::Mat picture(41, 41, CV_8UC1, cv::Scalar(0));
        picture.at<uchar>(20, 40) = 255;
        cv::Mat result;
        rotateWithBorder(picture, result, 45);
        cv::Point brightest;
        // Interpolation can spread the dot over its neighbours and lower its level, so its place
        // is found as the maximum rather than by looking for 255.
        cv::minMaxLoc(result, nullptr, nullptr, nullptr, &brightest);
        const cv::Point centre(result.cols / 2, result.rows / 2);
        QCOMPARE(brightest - centre, cv::Point(14, -14));
    }

    void clampedRegions_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("inside") << QRect(5, 5, 20, 10) << QRect(5, 5, 20, 10);
        QTest::newRow("past the right and bottom") << QRect(50, 30, 20, 20) << QRect(50, 30, 10, 10);
        QTest::newRow("past the left and top") << QRect(-3, -2, 10, 10) << QRect(0, 0, 7, 8);
        QTest::newRow("outside") << QRect(70, 0, 5, 5) << QRect();
        QTest::newRow("empty") << QRect(10, 10, 0, 5) << QRect();
    }

    void clampedRegions()
    {
        QFETCH(QRect, region);
        QFETCH(QRect, expected);
        const cv::Rect r = clampedRegion(cv::Rect(region.x(), region.y(), region.width(), region.height()),
                                         cv::Size(60, 40));
        // Back to QRect, a type QCOMPARE can print. QRect() equals QRect(0, 0, 0, 0), so an empty
        // result must also have its origin at 0.
        QCOMPARE(QRect(r.x, r.y, r.width, r.height), expected);
    }

private:
    static cv::Mat inkMask(const cv::Mat& area, int ink)
    {
        cv::Mat mask;
        cv::inRange(area, cv::Scalar::all(ink), cv::Scalar::all(ink), mask);
        return mask;
    }
};

// Creates a QCoreApplication only, so the functions tested here must manage without widgets and
// without text drawn by QPainter.
QTEST_GUILESS_MAIN(TestImageOps)
#include "tst_imageops.moc"
