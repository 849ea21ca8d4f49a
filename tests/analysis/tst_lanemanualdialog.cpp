/*
 * Checks the lane-number dialog in two ways: its fixed form and starting values, and a real modal
 * run ended by either button. The caller reads the outcome from the public laneNumber, which takes
 * the spin box's value on OK and is still 0 after Cancel.
 */
#include "lanemanualdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

// The lane-number dialog of manual placement.
class TestLaneManualDialog : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        LaneManualDialog dialog;
        QCOMPARE(dialog.objectName(), QString("LaneManualDialog"));
        QCOMPARE(dialog.windowTitle(), QString("Manual lane detect"));
        QCOMPARE(dialog.minimumSize(), QSize(280, 110));
        QCOMPARE(dialog.maximumSize(), QSize(280, 110));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        auto* spin = dialog.findChild<QSpinBox*>("spinBox_laneNumber");
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 99);
        QCOMPARE(spin->value(), 1);
        QCOMPARE(dialog.findChild<QLabel*>("label_LaneManual")->text(), QString("Please enter lane number:"));
        // 0 lies below the spin box's minimum of 1, so it cannot be confused with a number the
        // user entered.
        QCOMPARE(dialog.laneNumber, 0);
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("laneNumber");
        QTest::newRow("OK keeps the number") << "pushButton_OK" << int(QDialog::Accepted) << 7;
        QTest::newRow("Cancel keeps nothing") << "pushButton_Cancel" << int(QDialog::Rejected) << 0;
    }

    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(int, laneNumber);
        LaneManualDialog dialog;
        dialog.findChild<QSpinBox*>("spinBox_laneNumber")->setValue(7);
        // exec() blocks in its own event loop, so the click has to be queued beforehand; the zero
        // timer fires once that loop runs.
        QTimer::singleShot(0, &dialog, [&]() { dialog.findChild<QPushButton*>(button)->click(); });
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(dialog.laneNumber, laneNumber);
    }
};

QTEST_MAIN(TestLaneManualDialog)
#include "tst_lanemanualdialog.moc"
