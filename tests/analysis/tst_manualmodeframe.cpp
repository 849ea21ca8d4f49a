/*
 * Drives the manual-mode panel through its child widgets and checks the signals it sends and the
 * drawing tool it selects. The panel and the tests share the static DrawTool::drawShape: a click
 * on the rectangle button writes it, and while the panel is shown a timer brings the button back
 * in line with it. Checks that expect a change therefore wait for it, while checks that expect no
 * change wait for a whole timer tick. The last test needs a second process, because the call it
 * makes ends the program.
 */
#include "drawtool.h"
#include "manualmodeframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include "panelwidgets.h"
#include "patience.h"
#include "timerticks.h"

#include <QtTest>

// The manual-mode panel: sig_MTInfo always carries all four settings, the
// rectangle tool and its poll, the alignment buttons, and the unit texts.
class TestManualModeFrame : public QObject
{
    Q_OBJECT


    static QVariantList info(double quantity, int bckId, const QString& unit, bool throughOrigin)
    {
        // The order must follow the arguments of sig_MTInfo, because a spy entry is the list of
        // arguments in signal order and is compared as a whole.
        return {quantity, bckId, unit, throughOrigin};
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<AlignType>("AlignType");
    }

    void init()
    {
        // drawShape is static, so a tool left on by one test would carry over into the next. Qt
        // Test calls init() before each test function and again before each data row.
        DrawTool::drawShape = ShapeSelection;
    }

    void firstShowSendsTheDefaults()
    {
        ManualModeFrame panel;
        QSignalSpy spy(&panel, &ManualModeFrame::sig_MTInfo);
        panel.show();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), info(1.0, 0, QString(), false));
        QVERIFY(namedChild<QRadioButton>(&panel, "radioButton_Automatic")->isChecked());

        // The settings go out again on a later show as well, so a receiver gets them whenever the
        // user comes back to the panel, not just the first time.
        panel.hide();
        panel.show();
        QCOMPARE(spy.count(), 2);
    }

    void unitListSendsItsUnitText_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("unit");
        const QStringList units{"", "mg", "ug", "ng", "pg", "fg", "nmole", "pmole", "fmole", "g/l", "g/dl"};
        for (int i = 0; i < units.size(); ++i)
            QTest::addRow("%d %s", i, qPrintable(units.at(i))) << i << units.at(i);
    }

    void unitListSendsItsUnitText()
    {
        QFETCH(int, index);
        QFETCH(QString, unit);
        ManualModeFrame panel;
        auto* units = namedChild<QComboBox>(&panel, "comboBox_Unit");
        QCOMPARE(units->count(), 11);
        // Start away from the row so that choosing it is a change.
        units->setCurrentIndex(index == 10 ? 9 : 10);
        // The spy is attached after the preparatory change, so it counts just the choice under
        // test. The panel is not shown here, which keeps the signal sent on showing out of the
        // count.
        QSignalSpy spy(&panel, &ManualModeFrame::sig_MTInfo);
        units->setCurrentIndex(index);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), info(1.0, 0, unit, false));
        QCOMPARE(ManualModeFrame::unitTypeToText(index), unit);
    }

    void backgroundChoicesSendTheirId()
    {
        ManualModeFrame panel;
        panel.show();
        // Both values differ from the defaults and are set before the spy exists. The clicks below
        // must then carry 2.5 and "ug" along, although they touch neither widget.
        namedChild<QDoubleSpinBox>(&panel, "doubleSpinBox_CbQuantity")->setValue(2.5);
        namedChild<QComboBox>(&panel, "comboBox_Unit")->setCurrentIndex(2);
        QSignalSpy spy(&panel, &ManualModeFrame::sig_MTInfo);

        QTest::mouseClick(namedChild<QRadioButton>(&panel, "radioButton_Manual"), Qt::LeftButton);
        QTest::mouseClick(namedChild<QRadioButton>(&panel, "radioButton_Automatic"), Qt::LeftButton);
        // Clicking the checked one sends again with the same values.
        QTest::mouseClick(namedChild<QRadioButton>(&panel, "radioButton_Automatic"), Qt::LeftButton);
        QTest::mouseClick(namedChild<QCheckBox>(&panel, "checkBox_ThroughOrigin"), Qt::LeftButton);

        QCOMPARE(spy.count(), 4);
        // The second entry is the id of the background choice: 1 for Manual, 0 for Automatic.
        QCOMPARE(spy.at(0), info(2.5, 1, "ug", false));
        QCOMPARE(spy.at(1), info(2.5, 0, "ug", false));
        QCOMPARE(spy.at(2), info(2.5, 0, "ug", false));
        QCOMPARE(spy.at(3), info(2.5, 0, "ug", true));
    }

    void quantityStaysInRange()
    {
        ManualModeFrame panel;
        auto* quantity = namedChild<QDoubleSpinBox>(&panel, "doubleSpinBox_CbQuantity");
        QSignalSpy spy(&panel, &ManualModeFrame::sig_MTInfo);
        quantity->setValue(-3);
        QCOMPARE(quantity->value(), 0.0);
        quantity->setValue(12345);
        QCOMPARE(quantity->value(), 9999.99);
        quantity->setValue(1.0);
        quantity->stepUp();
        QCOMPARE(quantity->value(), 1.1);
        // One signal per change of value: 1.0 to 0 (clamped from -3), to 9999.99 (clamped from
        // 12345), to 1.0, and to 1.1 by the step of 0.1.
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.last(), info(1.1, 0, QString(), false));
    }

    void alignButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("align");
        QTest::newRow("Up") << "pushButton_Up" << int(AlignUp);
        QTest::newRow("Down") << "pushButton_Down" << int(AlignDown);
        QTest::newRow("Left") << "pushButton_Left" << int(AlignLeft);
        QTest::newRow("Right") << "pushButton_Right" << int(AlignRight);
        QTest::newRow("HCenter") << "pushButton_HCenter" << int(AlignHCenter);
        QTest::newRow("VCenter") << "pushButton_VCenter" << int(AlignVCenter);
    }

    void alignButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, align);
        ManualModeFrame panel;
        QList<int> sent;
        // The lambda is called directly during click(), so the list is complete when click()
        // returns and no event loop is needed.
        connect(&panel, &ManualModeFrame::sig_Align, [&](AlignType type) { sent << type; });
        namedChild<QPushButton>(&panel, button)->click();
        // Comparing the whole list checks the alignment sent and also that the click sent it just
        // once.
        QCOMPARE(sent, QList<int>{align});
    }

    void rectToolSetsTheShape()
    {
        ManualModeFrame panel;
        panel.show();
        QStringList order;
        // The shape is read inside the slot, so the recorded text shows that the tool was already
        // switched when sig_Rect went out. A receiver may rely on drawShape at that moment.
        connect(&panel, &ManualModeFrame::sig_Rect, [&] { order << "rect:" + QString::number(DrawTool::drawShape); });
        connect(&panel, &ManualModeFrame::sig_ClearSceneSelection, [&] { order << "clear"; });
        auto* rect = namedChild<QPushButton>(&panel, "pushButton_Rect");

        rect->click();
        QCOMPARE(DrawTool::drawShape, int(ShapeQuantifyRect));
        QCOMPARE(order, (QStringList{"rect:4", "clear"}));

        // The second click releases the button and returns to selection. It sends neither signal,
        // so the list keeps its two entries.
        rect->click();
        QCOMPARE(DrawTool::drawShape, int(ShapeSelection));
        QCOMPARE(order.size(), 2);
    }

    void pollFollowsTheShapeWhileShown()
    {
        ManualModeFrame panel;
        panel.show();
        auto* rect = namedChild<QPushButton>(&panel, "pushButton_Rect");
        QSignalSpy rectSignal(&panel, &ManualModeFrame::sig_Rect);

        // The shape is changed without touching the panel, so the button can follow only through
        // the panel's own timer.
        DrawTool::drawShape = ShapeQuantifyRect;
        PATIENT_VERIFY(rect->isChecked());
        // The scene returns to selection after a click without motion.
        DrawTool::drawShape = ShapeSelection;
        PATIENT_VERIFY(!rect->isChecked());
        // Checking the button to match the shape must not look like a user's click, or following
        // the tool would announce it again.
        QCOMPARE(rectSignal.count(), 0);

        // A button held down is left to the user's click.
        TimerTicks polls(300);
        rect->setDown(true);
        DrawTool::drawShape = ShapeQuantifyRect;
        // The button is expected to stay as it is, so there is no change to wait for. Waiting for
        // a whole tick gives the poll its chance to act before the check.
        QVERIFY(polls.waitForAWholeTick());
        QVERIFY(!rect->isChecked());
        // The shape is still the rectangle, so the first poll after the release catches up with
        // what was held back.
        rect->setDown(false);
        PATIENT_VERIFY(rect->isChecked());
    }

    void leavingTheTabSwitchesTheToolOff()
    {
        ManualModeFrame panel;
        panel.show();
        auto* rect = namedChild<QPushButton>(&panel, "pushButton_Rect");
        rect->click();
        panel.hide();
        // The check waits, so the tool may be switched off either within hide() or shortly after
        // it.
        PATIENT_COMPARE(DrawTool::drawShape, int(ShapeSelection));
        QVERIFY(!rect->isChecked());

        // Another panel's tool is not touched while this one is hidden.
        TimerTicks polls(300);
        DrawTool::drawShape = ShapeArrowLine;
        QVERIFY(polls.waitForAWholeTick());
        QCOMPARE(DrawTool::drawShape, int(ShapeArrowLine));

        panel.show();
        // The arrow tool is still active here. The resumed poll must not take just any drawing
        // tool for the rectangle, so the button stays unchecked.
        QVERIFY(polls.waitForAWholeTick());
        QVERIFY(!rect->isChecked());
    }

    void unknownUnitIsFatal()
    {
        // A fatal message would end the whole test run, so the test starts its own executable
        // again for this one function, with a variable set. The child takes this branch; 11 is one
        // past the last unit row, 10. If the call came back, the child would end normally and the
        // parent's checks would fail.
        if (qEnvironmentVariableIsSet("LUMIVEX_FATAL_CHILD")) {
            ManualModeFrame::unitTypeToText(11);
            return;
        }
        QProcess child;
        // The child starts from a copy of the parent's environment, since setting one that held
        // just the marker would drop the variables it may need to start, such as library paths.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUMIVEX_FATAL_CHILD", "1");
        child.setProcessEnvironment(env);
        // The message may arrive on either output stream; merging them lets one readAll() find it.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"unknownUnitIsFatal"});
        QVERIFY(child.waitForFinished(patienceMs()));
        // How an abort is reported depends on the platform: as a crash, or as an ordinary exit
        // with a code other than 0.
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        QVERIFY(child.readAll().contains("Unknow UnitType."));
    }
};

QTEST_MAIN(TestManualModeFrame)
#include "tst_manualmodeframe.moc"
