/*
 * Drives a LaneAndBandFrame on its own: finds its child widgets by object name, clicks or checks
 * them, and listens to its signals with QSignalSpy. Each test or data row builds a new panel, so
 * no state passes between them. Two directions are covered: clicks and tab changes that must send
 * signals, and calls such as setLaneButtonsEnabled() and checkModeButton() that must change the
 * widgets. The spies are created after the set-up steps, so signals sent by these are not counted.
 */
#include "globalproperties.h"
#include "laneandbandframe.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include "panelwidgets.h"

#include <QtTest>

// The lane and band panel: what each control sends, the enabled and checked
// rules that follow the image frame, and the band modes cancelled on the Lane tab.
class TestLaneAndBandFrame : public QObject
{
    Q_OBJECT


private slots:
    // startChecked is the state before the click. A click flips a checkable button, so Lane Add
    // sends sig_LaneAdd() from unchecked and sig_LaneAddCancel() from checked. Control names and
    // signatures are text looked up at run time, so the compiler does not notice when a widget or
    // signal is renamed; these rows have to follow by hand.
    void controlsSendTheirSignal_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("startChecked");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("Auto") << "pushButton_LaneAuto" << false << "sig_LaneAuto()" << QVariantList{};
        QTest::newRow("Manual") << "pushButton_LaneManual" << false << "sig_LaneManual()" << QVariantList{};
        QTest::newRow("Lanes Resize") << "pushButton_LanesResize" << false << "sig_LanesResize()" << QVariantList{};
        QTest::newRow("Lanes Delete") << "pushButton_LanesDelete" << false << "sig_LanesDelete()" << QVariantList{};
        QTest::newRow("Lane Add") << "pushButton_LaneAdd" << false << "sig_LaneAdd()" << QVariantList{};
        QTest::newRow("Lane Add off") << "pushButton_LaneAdd" << true << "sig_LaneAddCancel()" << QVariantList{};
        QTest::newRow("Lane Adjust") << "pushButton_LaneResize" << false << "sig_LaneResize()" << QVariantList{};
        QTest::newRow("Lane Delete") << "pushButton_LaneDelete" << false << "sig_LaneDelete()" << QVariantList{};
        QTest::newRow("Detect") << "pushButton_BandDetect" << false << "sig_BandDetect()" << QVariantList{};
        QTest::newRow("Detect off") << "pushButton_BandDetect" << true << "sig_BandDetectCancel()" << QVariantList{};
        QTest::newRow("Band Add") << "pushButton_BandAdd" << false << "sig_BandAdd()" << QVariantList{};
        QTest::newRow("Band Add off") << "pushButton_BandAdd" << true << "sig_BandAddCancel()" << QVariantList{};
        QTest::newRow("Band Delete") << "pushButton_BandDelete" << false << "sig_BandDelete()" << QVariantList{};
        QTest::newRow("Band Delete off") << "pushButton_BandDelete" << true << "sig_BandDeleteCancel()" << QVariantList{};
        QTest::newRow("Band Equal") << "pushButton_BandEqual" << false << "sig_BandEqual()" << QVariantList{};
        QTest::newRow("Band Equal off") << "pushButton_BandEqual" << true << "sig_BandEqualCancel()" << QVariantList{};
        QTest::newRow("High") << "radioButton_DetcHigh" << false << "sig_SensitivityChanged(int)" << QVariantList{1};
        // Low is already checked in a new panel and stays checked when clicked, yet the signal
        // must come: it answers the click, not a change of choice.
        QTest::newRow("Low again") << "radioButton_DetcLow" << true << "sig_SensitivityChanged(int)" << QVariantList{0};
    }

    void controlsSendTheirSignal()
    {
        QFETCH(QString, control);
        QFETCH(bool, startChecked);
        QFETCH(QString, signal);
        QFETCH(QVariantList, arguments);
        LaneAndBandFrame panel;
        // click() does nothing on a disabled button, and the editing buttons start disabled. This
        // call enables the band buttons as well; the next one concerns Detect's check mark.
        panel.setLaneButtonsEnabled(true);
        panel.setBandButtonsEnabled(false);
        auto* button = namedChild<QAbstractButton>(&panel, control);
        button->setChecked(startChecked);

        // The leading "2" is the code that the SIGNAL() macro puts before a signature; a spy built
        // from text needs it.
        QSignalSpy spy(&panel, QByteArray("2" + signal.toLatin1()).constData());
        // A signature the panel does not have makes the spy invalid, so a misspelt row is told
        // apart from a signal that was not sent.
        QVERIFY(spy.isValid());
        button->click();
        QCOMPARE(spy.count(), 1);
        // A spy keeps each emission as a list of QVariants, which compares directly with the
        // arguments column.
        QCOMPARE(spy.at(0), arguments);
    }

    void startsWithEditingDisabled()
    {
        LaneAndBandFrame panel;
        for (const char* name : {"pushButton_LanesResize", "pushButton_LanesDelete", "pushButton_LaneAdd",
                                 "pushButton_LaneResize", "pushButton_LaneDelete", "pushButton_BandAdd",
                                 "pushButton_BandDelete", "pushButton_BandEqual"})
            QVERIFY2(!namedChild<QPushButton>(&panel, name)->isEnabled(), name);
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_LaneAuto")->isEnabled());
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_LaneManual")->isEnabled());
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_BandDetect")->isEnabled());
        QVERIFY(!namedChild<QPushButton>(&panel, "pushButton_BandDetect")->isChecked());
        QVERIFY(namedChild<QRadioButton>(&panel, "radioButton_DetcLow")->isChecked());
        QCOMPARE(namedChild<QTabWidget>(&panel, "tabWidget")->currentIndex(), 0);
    }

    void bandButtonsFollowLanesAndDetectFollowsBands_data()
    {
        QTest::addColumn<bool>("lanes");
        QTest::addColumn<bool>("bands");
        QTest::newRow("nothing") << false << false;
        QTest::newRow("lanes only") << true << false;
        QTest::newRow("lanes and bands") << true << true;
        QTest::newRow("bands without lanes") << false << true;
    }

    void bandButtonsFollowLanesAndDetectFollowsBands()
    {
        QFETCH(bool, lanes);
        QFETCH(bool, bands);
        LaneAndBandFrame panel;
        panel.setLaneButtonsEnabled(lanes);
        // Coming second matters: in the row "lanes only" this false follows a true, and the band
        // buttons must still be enabled. In "bands without lanes" Detect gets its check mark while
        // they stay disabled.
        panel.setBandButtonsEnabled(bands);
        for (const char* name : {"pushButton_BandAdd", "pushButton_BandDelete", "pushButton_BandEqual"})
            QCOMPARE(namedChild<QPushButton>(&panel, name)->isEnabled(), lanes);
        QCOMPARE(namedChild<QPushButton>(&panel, "pushButton_BandDetect")->isChecked(), bands);
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_BandDetect")->isEnabled());
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_LaneAuto")->isEnabled());
    }

    void modeButtonFollowsTheMode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("checked"); // empty: none
        QTest::newRow("idle") << int(OperateIdle) << "";
        QTest::newRow("lane add") << int(OperateLaneAdd) << "pushButton_LaneAdd";
        QTest::newRow("band add") << int(OperateBandAdd) << "pushButton_BandAdd";
        QTest::newRow("band delete") << int(OperateBandDelete) << "pushButton_BandDelete";
        QTest::newRow("band equal") << int(OperateBandEqual) << "pushButton_BandEqual";
        QTest::newRow("reference") << int(OperateBandReference) << "";
        QTest::newRow("no image") << int(OperateNoImage) << "";
    }

    void modeButtonFollowsTheMode()
    {
        QFETCH(int, type);
        QFETCH(QString, checked);
        LaneAndBandFrame panel;
        const QStringList modeButtons{"pushButton_LaneAdd", "pushButton_BandAdd", "pushButton_BandDelete",
                                      "pushButton_BandEqual"};
        // All four start checked, so a row passes only if checkModeButton() clears those that do
        // not belong to the mode; for idle that is all of them.
        for (const QString& name : modeButtons)
            namedChild<QPushButton>(&panel, name)->setChecked(true);

        QSignalSpy laneCancel(&panel, &LaneAndBandFrame::sig_LaneAddCancel);
        QSignalSpy bandCancel(&panel, &LaneAndBandFrame::sig_BandAddCancel);
        panel.checkModeButton(type);
        for (const QString& name : modeButtons)
            QCOMPARE(namedChild<QPushButton>(&panel, name)->isChecked(), name == checked);
        // Counts cannot be negative, so a sum of 0 means that neither signal came. Clearing a
        // check mark to follow the mode must not in turn ask for a cancel.
        QCOMPARE(laneCancel.count() + bandCancel.count(), 0);
    }

    void laneTabCancelsBandModes()
    {
        LaneAndBandFrame panel;
        panel.setLaneButtonsEnabled(true);
        panel.setBandButtonsEnabled(true);
        auto* tabs = namedChild<QTabWidget>(&panel, "tabWidget");
        tabs->setCurrentIndex(1);
        // No event loop runs between the switch and this check, so the height has to be set while
        // the tab change is being handled.
        QCOMPARE(tabs->height(), 350);
        namedChild<QPushButton>(&panel, "pushButton_BandAdd")->click();
        // Works although the Lane tab is hidden, as click() only asks whether the button is
        // enabled. Lane Add and Band Add are now both checked, so the switch below has to tell
        // them apart.
        namedChild<QPushButton>(&panel, "pushButton_LaneAdd")->click();

        QSignalSpy addCancel(&panel, &LaneAndBandFrame::sig_BandAddCancel);
        QSignalSpy deleteCancel(&panel, &LaneAndBandFrame::sig_BandDeleteCancel);
        QSignalSpy laneCancel(&panel, &LaneAndBandFrame::sig_LaneAddCancel);
        tabs->setCurrentIndex(0);
        QCOMPARE(tabs->height(), 410);
        // Only the checked band mode is cancelled: Band Add was clicked on and sends one signal,
        // Band Delete was not and sends none. Lane Add is checked too, but going to its own tab
        // leaves it alone.
        QCOMPARE(addCancel.count(), 1);
        QCOMPARE(deleteCancel.count(), 0);
        QCOMPARE(laneCancel.count(), 0);
        // The check mark waits for the image frame's new mode.
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_BandAdd")->isChecked());
    }

    void infoTextShowsAndHidesTheIcon()
    {
        LaneAndBandFrame panel;
        // isVisible() is false for a child of a window that is not shown, so the first check on
        // the icon would fail without this.
        panel.show();
        auto* pic = namedChild<QLabel>(&panel, "label_InfoPic");
        panel.setInfoText("Click a lane.");
        QVERIFY(pic->isVisible());
        QCOMPARE(namedChild<QLabel>(&panel, "label_Infotext")->text(), QStringLiteral("Click a lane."));
        panel.setInfoText(QString());
        QVERIFY(!pic->isVisible());
        QVERIFY(namedChild<QLabel>(&panel, "label_Infotext")->text().isEmpty());
    }
};

QTEST_MAIN(TestLaneAndBandFrame)
#include "tst_laneandbandframe.moc"
