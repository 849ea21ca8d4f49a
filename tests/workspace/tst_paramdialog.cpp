/*
 * Drives a ParamDialog through its child widgets and checks what it emits. Small synthetic images
 * with known level counts go in through setImage, and signal spies then record the window and
 * brightness/contrast announcements that come out. Where a spy is created matters: before setImage
 * it catches the automatic window, after it only what the test itself triggers. Each test builds
 * its own dialog, so no state passes between them.
 */
#include "linelabel.h"
#include "myslider.h"
#include "paramdialog.h"
#include "patience.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTranslator>
#include <QSignalSpy>
#include <QtCharts/QLineSeries>
#include <QtTest>

// Lets a cv::Mat travel in a QVariant, which the image column of automaticWindow_data and its
// QFETCH need.
Q_DECLARE_METATYPE(cv::Mat)

// The intensity dialog: the automatic window from the histogram, the window
// and brightness/contrast announcements, Auto and Origin.
class TestParamDialog : public QObject
{
    Q_OBJECT

    static MySlider* slider(ParamDialog& dialog, const char* name)
    {
        // findChild gives null for a name that does not exist, and the callers dereference the
        // result unchecked, so a renamed slider crashes the test.
        return dialog.findChild<MySlider*>(QString("horizontalSlider_") + name);
    }

    // A one-row image holding each level of levels count times.
    static cv::Mat histogramImage(const QList<int>& levels, int count)
    {
        // The width is at least 1, so an empty level list yields one black pixel instead of an
        // empty matrix.
        cv::Mat image(1, std::max(1, int(levels.size()) * count), CV_8UC1, cv::Scalar(0));
        int at = 0;
        for (int level : levels)
            for (int i = 0; i < count; ++i)
                image.at<uchar>(0, at++) = uchar(level);
        return image;
    }

    // Both ends are included: range(40, 200) gives 161 levels.
    static QList<int> range(int from, int to)
    {
        QList<int> levels;
        for (int v = from; v <= to; ++v)
            levels << v;
        return levels;
    }

    // The slider must be down while it moves, because QAbstractSlider emits sliderMoved only then;
    // releasing it afterwards completes the gesture.
    static void drag(MySlider* s, int position)
    {
        s->setSliderDown(true);
        s->setSliderPosition(position);
        s->setSliderDown(false);
    }

private slots:
    void formAndChart()
    {
        ParamDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Param"));
        QCOMPARE(dialog.minimumSize(), QSize(390, 400));
        QCOMPARE(dialog.maximumSize(), QSize(390, 400));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.lineSeries, nullptr);
        dialog.setImage(histogramImage({7, 7, 9}, 20));
        QVERIFY(dialog.lineSeries);
        QCOMPARE(dialog.lineSeries->count(), 256);
        // Level 7 is listed twice at 20 pixels each, so its point stands at 40.
        QCOMPARE(dialog.lineSeries->at(7), QPointF(7, 40));
        // No OpenGL without a display that offers it: the histogram would not be drawn.
        QVERIFY(!dialog.lineSeries->useOpenGL());
    }

    void automaticWindow_data()
    {
        QTest::addColumn<cv::Mat>("image");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QVariantList>("announced"); // empty: nothing announced
        QTest::addColumn<QPoint>("marks");
        QTest::newRow("every level") << histogramImage(range(0, 255), 11) << 0 << 255 << QVariantList{0, 255}
                                     << QPoint(1, 309);
        QTest::newRow("40 to 200") << histogramImage(range(40, 200), 11) << 40 << 200 << QVariantList{40, 200}
                                   << QPoint(48, 243);
        // A level needs more than 10 pixels to count. Here none has, so Left ends at 255 and Right
        // at 0, yet the window is announced in ascending order as 0 to 255.
        QTest::newRow("10 times does not count") << histogramImage(range(40, 200), 10) << 255 << 0
                                                 << QVariantList{0, 255} << QPoint(1, 309);
        QTest::newRow("upper end 1 announces nothing") << histogramImage({0, 1}, 11) << 0 << 1 << QVariantList()
                                                       << QPoint(0, 0);
    }

    void automaticWindow()
    {
        QFETCH(cv::Mat, image);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QVariantList, announced);
        QFETCH(QPoint, marks);
        ParamDialog dialog;
        // The spies must exist before setImage, which announces the automatic window during the
        // call.
        QSignalSpy windows(&dialog, &ParamDialog::sig_UpdateHistoedImage);
        QSignalSpy bc(&dialog, &ParamDialog::sig_UpdateBCImage);
        dialog.setImage(image);
        QCOMPARE(slider(dialog, "Left")->value(), left);
        QCOMPARE(slider(dialog, "Right")->value(), right);
        QCOMPARE(windows.count(), announced.isEmpty() ? 0 : 1);
        if (!announced.isEmpty())
            QCOMPARE(windows.first(), announced);
        LineLabel* line = dialog.findChild<LineLabel*>("label_Line");
        QCOMPARE(QPoint(line->histoMinX, line->histoMaxX), marks);
        QCOMPARE(line->histoMode, !announced.isEmpty());
        QCOMPARE(bc.count(), 0);
    }

    void slidersAnnounce()
    {
        ParamDialog dialog;
        dialog.setImage(histogramImage(range(40, 200), 11));
        // Created after setImage, so the automatic 40 to 200 announcement is not in the list.
        QSignalSpy windows(&dialog, &ParamDialog::sig_UpdateHistoedImage);
        QSignalSpy bc(&dialog, &ParamDialog::sig_UpdateBCImage);

        // Past the Right slider: announced in ascending order, the sliders not swapped.
        slider(dialog, "Left")->setValue(230);
        // takeFirst also removes the entry, so the next takeFirst reads the next announcement and
        // a later count of 0 means nothing new came.
        QCOMPARE(windows.takeFirst(), QVariantList({200, 230}));
        QCOMPARE(slider(dialog, "Left")->value(), 230);
        slider(dialog, "Right")->setValue(230);
        QCOMPARE(windows.takeFirst(), QVariantList({230, 230}));

        drag(slider(dialog, "Contrast"), 25);
        // The contrast slider works in tenths: position 25 is announced as 2.5. Brightness is
        // passed on unscaled.
        QCOMPARE(bc.takeFirst(), QVariantList({2.5, 0.0}));
        drag(slider(dialog, "Brightness"), -100);
        QCOMPARE(bc.takeFirst(), QVariantList({2.5, -100.0}));
        // Only a drag announces: a value set otherwise does not.
        slider(dialog, "Brightness")->setValue(40);
        QCOMPARE(bc.count(), 0);
        // The slider now shows 40, but the stored brightness keeps the last dragged value.
        QCOMPARE(dialog.brightness, -100.0);
    }

    void autoAndOrigin_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QVariantList>("announced");
        QTest::newRow("Auto") << "pushButton_Auto" << QVariantList{40, 200};
        QTest::newRow("Origin") << "pushButton_HistoOrigin" << QVariantList{0, 255};
    }

    // Only the window is announced; brightness and contrast go back to neutral silently.
    void autoAndOrigin()
    {
        QFETCH(QString, button);
        QFETCH(QVariantList, announced);
        ParamDialog dialog;
        dialog.setImage(histogramImage(range(40, 200), 11));
        slider(dialog, "Left")->setValue(0);
        // Moves the window off 40 to 200 so that Auto has something to restore. For Origin the
        // sliders already stand at 0 and 255, and the click must still announce once.
        slider(dialog, "Right")->setValue(255);
        drag(slider(dialog, "Brightness"), 50);
        drag(slider(dialog, "Contrast"), 30);
        QSignalSpy windows(&dialog, &ParamDialog::sig_UpdateHistoedImage);
        QSignalSpy bc(&dialog, &ParamDialog::sig_UpdateBCImage);

        dialog.findChild<QPushButton*>(button)->click();

        QCOMPARE(windows.count(), 1);
        QCOMPARE(windows.first(), announced);
        QCOMPARE(bc.count(), 0);
        QCOMPARE(slider(dialog, "Brightness")->value(), 0);
        // Position 10 is the neutral contrast of 1.0.
        QCOMPARE(slider(dialog, "Contrast")->value(), 10);
        QCOMPARE(dialog.brightness, 0.0);
        QCOMPARE(dialog.contrast, 1.0);
    }

    void followsALanguageChange()
    {
        ParamDialog dialog;
        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        QCoreApplication::installTranslator(&chinese);
        // Qt posts the language change to top-level widgets, so the title may still be the old one
        // when installTranslator returns.
        PATIENT_COMPARE(dialog.windowTitle(), QString::fromUtf8("参数"));
        QCOMPARE(dialog.findChild<QGroupBox*>("groupBox_Contrast")->title(), QString::fromUtf8("对比度"));
        QCoreApplication::removeTranslator(&chinese);
        PATIENT_COMPARE(dialog.windowTitle(), QString("Param"));
    }

    void okAndCancel()
    {
        for (const char* name : {"pushButton_OK", "pushButton_Cancel"}) {
            ParamDialog dialog;
            // exec blocks until the dialog closes, so the click is queued beforehand and runs once
            // the dialog's own event loop starts.
            QTimer::singleShot(0, &dialog, [&dialog, name] { dialog.findChild<QPushButton*>(name)->click(); });
            QCOMPARE(dialog.exec(), QString(name) == "pushButton_OK" ? int(QDialog::Accepted) : int(QDialog::Rejected));
        }
    }
};

QTEST_MAIN(TestParamDialog)
#include "tst_paramdialog.moc"
