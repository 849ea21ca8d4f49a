/*
 * Exercises the image processing panel by finding its controls by object name, operating them in
 * code and watching its signals through QSignalSpy. Data runs two ways: the controls emit
 * requests, while the show...() calls copy values into the controls and must emit nothing. The
 * tool buttons take a third path, the static DrawTool::drawShape, which a click writes and a poll
 * in the panel reads back into the checked states. That value outlives a panel, so init() sets it
 * back before every test. The enabling calls have to come before a click, as a disabled button
 * ignores click().
 */
#include "drawtool.h"
#include "imageprocessframe.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include "panelwidgets.h"
#include "patience.h"
#include "timerticks.h"

#include <QtTest>

// The image processing panel: its colour table, what its buttons emit, the
// mirror operations that must stay silent, and the tool buttons' poll.
class TestImageProcessFrame : public QObject
{
    Q_OBJECT


private slots:
    void init()
    {
        DrawTool::drawShape = ShapeSelection;
    }

    void colorTableRoundTrips_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("color");
        QTest::newRow("black first") << 0 << QColor(Qt::black);
        QTest::newRow("red default") << 5 << QColor(Qt::red);
        QTest::newRow("darkYellow last") << 16 << QColor(Qt::darkYellow);
    }

    void colorTableRoundTrips()
    {
        QFETCH(int, index);
        QFETCH(QColor, color);
        QCOMPARE(ImageProcessFrame::indexToColor(index), color);
        QCOMPARE(ImageProcessFrame::colorToIndex(color), index);
    }

    void colorTableOutside()
    {
        // Indexes 0 to 16 are valid. Outside them the colour is transparent, and an unknown colour
        // gets 17, one past the end, so turning that index back also gives transparent.
        QCOMPARE(ImageProcessFrame::indexToColor(-1), QColor(Qt::transparent));
        QCOMPARE(ImageProcessFrame::indexToColor(17), QColor(Qt::transparent));
        QCOMPARE(ImageProcessFrame::colorToIndex(QColor(1, 2, 3)), 17);
    }

    void buttonsEmitTheirRequest_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("arguments");
        // 1 and 0 are also the codes cv::flip takes for a horizontal and a vertical flip.
        QTest::newRow("FlipH") << "pushButton_FlipH" << "sig_FlipByDirection(int)" << QVariantList{1};
        QTest::newRow("FlipV") << "pushButton_FlipV" << "sig_FlipByDirection(int)" << QVariantList{0};
        QTest::newRow("Forward90") << "pushButton_Forward90" << "sig_RotateByAngle(int,bool)" << QVariantList{90, true};
        QTest::newRow("Reverse90") << "pushButton_Reverse90" << "sig_RotateByAngle(int,bool)" << QVariantList{-90, true};
        // The angle box starts at 0, so Rotate reports 0. The flag is true for the quarter-turn
        // buttons and false here and in what setAngle() sends.
        QTest::newRow("Rotate") << "pushButton_Rotate" << "sig_RotateByAngle(int,bool)" << QVariantList{0, false};
        QTest::newRow("Inverse") << "pushButton_Inverse" << "sig_Inverse()" << QVariantList{};
        QTest::newRow("Denoise") << "pushButton_Denoise" << "sig_Denoise()" << QVariantList{};
        QTest::newRow("Param") << "pushButton_Param" << "sig_Param()" << QVariantList{};
        QTest::newRow("Pseudo") << "pushButton_Pseudo" << "sig_Pseudo()" << QVariantList{};
        QTest::newRow("Flu Dye") << "pushButton_Dyeing" << "sig_Dyeing()" << QVariantList{};
        QTest::newRow("Gel Dye") << "pushButton_DyeBlue" << "sig_DyeBlue()" << QVariantList{};
        QTest::newRow("WB Mrg.") << "pushButton_Merge" << "sig_Merge()" << QVariantList{};
        QTest::newRow("Flu Mrg.") << "pushButton_Merge_Flu" << "sig_FluMerge()" << QVariantList{};
        QTest::newRow("TextForward90") << "pushButton_TextForward90" << "sig_TextRotate(int)" << QVariantList{90};
        QTest::newRow("TextReverse90") << "pushButton_TextReverse90" << "sig_TextRotate(int)" << QVariantList{-90};
    }

    void buttonsEmitTheirRequest()
    {
        QFETCH(QString, button);
        QFETCH(QString, signal);
        QFETCH(QVariantList, arguments);
        ImageProcessFrame panel;
        // Enables the two text rotation buttons among others; click() on a disabled button does
        // nothing and the spy would stay empty.
        panel.setAttributeControlsEnabled(true, true);
        // The signal is known by a string here, so the 2 that the SIGNAL() macro would add is put
        // in front by hand. A misspelt signature gives an invalid spy, caught by the next line.
        QSignalSpy spy(&panel, QByteArray("2" + signal.toLatin1()).constData());
        QVERIFY(spy.isValid());
        namedChild<QPushButton>(&panel, button)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), arguments);
    }

    void attributeControlsEmitWhatTheyShow()
    {
        ImageProcessFrame panel;
        panel.setAttributeControlsEnabled(true, true);
        QSignalSpy fontColor(&panel, &ImageProcessFrame::sig_SetFontColor);
        QSignalSpy arrowColor(&panel, &ImageProcessFrame::sig_SetArrowlineColor);
        QSignalSpy size(&panel, &ImageProcessFrame::sig_SetFontSize);
        QSignalSpy width(&panel, &ImageProcessFrame::sig_SetArrowlineWidth);
        QSignalSpy font(&panel, &ImageProcessFrame::sig_SetFont);

        // setCurrentIndex() and setValue() send change signals but not activated(), which Qt keeps
        // for user choices, so the panel has to listen to the former. A value already shown would
        // send nothing; the values here all differ from the initial ones.
        namedChild<QComboBox>(&panel, "comboBox_FontColor")->setCurrentIndex(7);
        namedChild<QComboBox>(&panel, "comboBox_ArrowlineColor")->setCurrentIndex(0);
        namedChild<QComboBox>(&panel, "comboBox_FontSize")->setCurrentText("48");
        namedChild<QSpinBox>(&panel, "spinBox_ArrowlineWidth")->setValue(4);
        namedChild<QComboBox>(&panel, "fontComboBox")->setCurrentIndex(3);

        QCOMPARE(fontColor.value(0).at(0).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(arrowColor.value(0).at(0).value<QColor>(), QColor(Qt::black));
        QCOMPARE(size.value(0).at(0).toInt(), 48);
        QCOMPARE(width.value(0).at(0).toInt(), 4);
        const QFont f = font.value(0).at(0).value<QFont>();
        QCOMPARE(f.family(), QStringLiteral("Times New Roman"));
        QVERIFY(!f.italic());
    }

    void mirrorsAreSilent()
    {
        ImageProcessFrame panel;
        QSignalSpy fontColor(&panel, &ImageProcessFrame::sig_SetFontColor);
        QSignalSpy arrowColor(&panel, &ImageProcessFrame::sig_SetArrowlineColor);
        QSignalSpy size(&panel, &ImageProcessFrame::sig_SetFontSize);
        QSignalSpy width(&panel, &ImageProcessFrame::sig_SetArrowlineWidth);
        QSignalSpy font(&panel, &ImageProcessFrame::sig_SetFont);

        QFont shown("Times New Roman");
        shown.setPixelSize(20);
        panel.showFont(shown);
        panel.showFontColor(Qt::green);
        panel.showArrowlineColor(Qt::cyan);
        panel.showArrowlineWidth(7);

        QCOMPARE(namedChild<QComboBox>(&panel, "fontComboBox")->currentText(), QStringLiteral("Times New Roman"));
        QCOMPARE(namedChild<QComboBox>(&panel, "comboBox_FontSize")->currentText(), QStringLiteral("20"));
        QCOMPARE(namedChild<QComboBox>(&panel, "comboBox_FontColor")->currentIndex(), 6);
        QCOMPARE(namedChild<QComboBox>(&panel, "comboBox_ArrowlineColor")->currentIndex(), 8);
        QCOMPARE(namedChild<QSpinBox>(&panel, "spinBox_ArrowlineWidth")->value(), 7);

        // A family or size outside the lists leaves the selection alone.
        QFont odd("No Such Family");
        odd.setPixelSize(13);
        panel.showFont(odd);
        QCOMPARE(namedChild<QComboBox>(&panel, "fontComboBox")->currentText(), QStringLiteral("Times New Roman"));
        QCOMPARE(namedChild<QComboBox>(&panel, "comboBox_FontSize")->currentText(), QStringLiteral("20"));

        // Summed at the end, so the total covers the first round of calls and the refused font
        // alike. A show...() call that emitted would send the displayed value back as a new
        // request.
        QCOMPARE(fontColor.count() + arrowColor.count() + size.count() + width.count() + font.count(), 0);
    }

    void setAngleAnnouncesOnlyAChange_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QVariantList>("emitted"); // shown values announced
        QTest::newRow("same value") << 0 << QVariantList{};
        QTest::newRow("new value") << 45 << QVariantList{45};
        // The box holds -360 to 360, and the signal carries the value it ended up with, not the
        // one passed in.
        QTest::newRow("clamped") << 500 << QVariantList{360};
        QTest::newRow("clamped negative") << -400 << QVariantList{-360};
    }

    void setAngleAnnouncesOnlyAChange()
    {
        QFETCH(int, angle);
        QFETCH(QVariantList, emitted);
        ImageProcessFrame panel;
        QSignalSpy spy(&panel, &ImageProcessFrame::sig_RotateByAngle);
        panel.setAngle(angle);
        QCOMPARE(spy.count(), emitted.size());
        for (int i = 0; i < emitted.size(); ++i)
            QCOMPARE(spy.at(i), (QVariantList{emitted.at(i), false}));
    }

    void enableGroups()
    {
        ImageProcessFrame panel;
        panel.disableControls();
        for (QWidget* w : panel.findChildren<QPushButton*>())
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        for (QWidget* w : panel.findChildren<QComboBox*>())
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!namedChild<QSpinBox>(&panel, "spinBox_Angle")->isEnabled());
        QVERIFY(!namedChild<QSpinBox>(&panel, "spinBox_ArrowlineWidth")->isEnabled());

        panel.enableButtons();
        for (QPushButton* b : panel.findChildren<QPushButton*>()) {
            // Selects TextForward90 and TextReverse90 but not the Text tool button, whose name
            // lacks the 90. The two belong to the text attributes and wait for
            // setAttributeControlsEnabled().
            const bool textRotation = b->objectName().startsWith("pushButton_Text") && b->objectName().endsWith("90");
            QCOMPARE(b->isEnabled(), !textRotation);
        }
        QVERIFY(namedChild<QSpinBox>(&panel, "spinBox_Angle")->isEnabled());
        QVERIFY(!namedChild<QComboBox>(&panel, "comboBox_FontColor")->isEnabled());

        // The first flag governs the text controls and the second the arrow line controls. The
        // second call below swaps them: a false flag must switch off what the call before had
        // switched on.
        panel.setAttributeControlsEnabled(true, false);
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_TextForward90")->isEnabled());
        QVERIFY(namedChild<QComboBox>(&panel, "fontComboBox")->isEnabled());
        QVERIFY(!namedChild<QSpinBox>(&panel, "spinBox_ArrowlineWidth")->isEnabled());
        panel.setAttributeControlsEnabled(false, true);
        QVERIFY(!namedChild<QComboBox>(&panel, "comboBox_FontSize")->isEnabled());
        QVERIFY(namedChild<QComboBox>(&panel, "comboBox_ArrowlineColor")->isEnabled());
    }

    void cropStartAndCancel()
    {
        ImageProcessFrame panel;
        panel.enableButtons();
        QStringList order;
        // The handler runs inside the click, since a direct connection calls it at once. It
        // switches off every control, so the panel must enable Cancel after emitting the signal;
        // the other order would leave Cancel disabled during cropping.
        connect(&panel, &ImageProcessFrame::sig_DisableFuncs, [&] {
            order << "disable";
            panel.disableControls(); // what the tab panel does
        });
        connect(&panel, &ImageProcessFrame::sig_SetCrop, [&](bool on) { order << (on ? "crop" : "uncrop"); });
        connect(&panel, &ImageProcessFrame::sig_EnableFuncs, [&](bool zero) { order << (zero ? "enable0" : "enable"); });

        namedChild<QPushButton>(&panel, "pushButton_Crop")->click();
        QCOMPARE(order, (QStringList{"disable", "crop"}));
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_CropCancel")->isEnabled());
        QVERIFY(!namedChild<QPushButton>(&panel, "pushButton_Crop")->isEnabled());

        order.clear();
        namedChild<QPushButton>(&panel, "pushButton_CropCancel")->click();
        // Cancelling announces the functions first and the end of cropping second, and the flag of
        // sig_EnableFuncs is false, shown by enable without the 0.
        QCOMPARE(order, (QStringList{"enable", "uncrop"}));
    }

    void toolButtonsSetTheShape()
    {
        ImageProcessFrame panel;
        panel.enableButtons();
        QSignalSpy clear(&panel, &ImageProcessFrame::sig_ClearSceneSelection);
        auto* arrow = namedChild<QPushButton>(&panel, "pushButton_Arrowline");
        auto* text = namedChild<QPushButton>(&panel, "pushButton_Text");

        arrow->click();
        QCOMPARE(DrawTool::drawShape, int(ShapeArrowLine));
        QCOMPARE(clear.count(), 1);

        // Both checked for a moment; the poll then leaves only Text.
        text->click();
        QCOMPARE(DrawTool::drawShape, int(ShapeText));
        QVERIFY(arrow->isChecked());
        PATIENT_VERIFY(!arrow->isChecked());
        QVERIFY(text->isChecked());

        text->click();
        QCOMPARE(DrawTool::drawShape, int(ShapeSelection));
        // Still 2: choosing Arrowline and choosing Text each cleared the selection, and switching
        // Text off adds nothing.
        QCOMPARE(clear.count(), 2);
    }

    void pollFollowsTheShapeButNotAHeldButton()
    {
        ImageProcessFrame panel;
        panel.enableButtons();
        auto* arrow = namedChild<QPushButton>(&panel, "pushButton_Arrowline");
        // The poll must change the checked state without a click: a clicked signal would run the
        // tool's handler and write drawShape again.
        QSignalSpy clicked(arrow, &QPushButton::clicked);

        DrawTool::drawShape = ShapeArrowLine;
        PATIENT_VERIFY(arrow->isChecked());
        DrawTool::drawShape = ShapeSelection;
        PATIENT_VERIFY(!arrow->isChecked());
        QCOMPARE(clicked.count(), 0);

        // While the user holds the button down the poll keeps its hands off.
        TimerTicks polls(300);
        DrawTool::drawShape = ShapeArrowLine;
        // setDown() imitates a mouse button being held, without a click or a change of the checked
        // state.
        arrow->setDown(true);
        // A full poll must pass before the next check, as an immediate look would find the button
        // unchecked even if the poll ignored the held state.
        QVERIFY(polls.waitForAWholeTick());
        QVERIFY(!arrow->isChecked());
        arrow->setDown(false);
        PATIENT_VERIFY(arrow->isChecked());
    }

    void languageChangeKeepsColourIndexes()
    {
        ImageProcessFrame panel;
        panel.setAttributeControlsEnabled(true, true);
        namedChild<QComboBox>(&panel, "comboBox_FontColor")->setCurrentIndex(9);
        panel.showArrowlineColor(Qt::darkRed);
        // The spies start after both colours are chosen, so they count what the language change
        // causes and not the selection of index 9.
        QSignalSpy fontColor(&panel, &ImageProcessFrame::sig_SetFontColor);
        QSignalSpy arrowColor(&panel, &ImageProcessFrame::sig_SetArrowlineColor);

        // sendEvent() delivers at once and leaves the event with the caller, so it may live on the
        // stack.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&panel, &change);

        QCOMPARE(namedChild<QComboBox>(&panel, "comboBox_FontColor")->currentIndex(), 9);
        QCOMPARE(namedChild<QComboBox>(&panel, "comboBox_ArrowlineColor")->currentIndex(), 11);
        // A refill that did not clear the list first would give 34 entries.
        QCOMPARE(namedChild<QComboBox>(&panel, "comboBox_FontColor")->count(), 17);
        QCOMPARE(fontColor.count() + arrowColor.count(), 0);
    }

    void infoTextShowsAndHidesTheIcon()
    {
        ImageProcessFrame panel;
        // isVisible() is false while a parent is hidden, so without show() the icon would never
        // count as visible.
        panel.show();
        auto* pic = namedChild<QLabel>(&panel, "label_InfoPic");
        auto* text = namedChild<QLabel>(&panel, "label_Infotext");
        QVERIFY(!pic->isVisible());
        panel.setInfoText("Crop here.");
        QVERIFY(pic->isVisible());
        QCOMPARE(text->text(), QStringLiteral("Crop here."));
        panel.setInfoText(QString());
        QVERIFY(!pic->isVisible());
        QVERIFY(text->text().isEmpty());
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates when the Qt Widgets module is in use.
QTEST_MAIN(TestImageProcessFrame)
#include "tst_imageprocessframe.moc"
