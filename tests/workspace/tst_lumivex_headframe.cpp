/*
 * Builds the toolbar widget without any main window, drives it through its slots and simulated
 * clicks, and checks which buttons are enabled, hidden or checked and which signals come out. A
 * fresh widget is built in each case, so no button state carries over. Buttons are found by object
 * name in the child tree, which ties these checks to the names set in the toolbar.
 */
#include "lumivex_headframe.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The toolbar: which buttons each slot switches, and that setting a checked
// state from the image frame never calls it back.
class TestHeadFrame : public QObject
{
    Q_OBJECT

    static QPushButton* button(const Lumivex_HeadFrame& head, const char* name)
    {
        // findChild gives null when no push button has this exact object name, and the callers
        // dereference the result at once.
        return head.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    static QStringList enabledButtons(const Lumivex_HeadFrame& head)
    {
        QStringList names;
        // Being enabled is independent of being visible, so hidden buttons are listed too. The
        // 11-character prefix is cut off: "pushButton_Undo" becomes "Undo".
        for (QPushButton* b : head.findChildren<QPushButton*>())
            if (b->isEnabled())
                names << b->objectName().mid(int(qstrlen("pushButton_")));
        names.sort();
        return names;
    }

private slots:
    void startsWithEditingButtonsDisabled()
    {
        Lumivex_HeadFrame head;
        QCOMPARE(enabledButtons(head), QStringList({"Adapt", "Curve", "Form", "FrameBack", "Import", "Origin",
                                                    "Peak", "Setting"}));
        // The toolbar is not shown here, so isVisible() would be false for all buttons; isHidden()
        // tells the one hidden on purpose.
        QVERIFY(button(head, "pushButton_FrameBack")->isHidden());
        QCOMPARE(button(head, "pushButton_Import")->size(), QSize(63, 55));
        QCOMPARE(button(head, "pushButton_Peak")->size(), QSize(90, 55));
    }

    void slotsSwitchTheirButtons()
    {
        Lumivex_HeadFrame head;
        head.slot_EnableHead(false);
        QVERIFY(button(head, "pushButton_Undo")->isEnabled());
        QVERIFY(button(head, "pushButton_Save")->isEnabled());

        head.slot_UpdateUndoRedo(false, true);
        QVERIFY(!button(head, "pushButton_Undo")->isEnabled());
        QVERIFY(button(head, "pushButton_Redo")->isEnabled());

        // Disabling the view buttons leaves Save, Undo, Redo, Reset and Setting alone.
        head.slot_EnableButtons(false);
        // Undo is missing because slot_UpdateUndoRedo(false, true) switched it off above; the
        // result depends on that order.
        QCOMPARE(enabledButtons(head), QStringList({"Redo", "Reset", "Save", "Setting"}));
        head.slot_EnableButtons(true);
        head.slot_DisableHead();
        QVERIFY(!button(head, "pushButton_Reset")->isEnabled());
        QVERIFY(!button(head, "pushButton_Redo")->isEnabled());
    }

    void buttonsEmitTheirSignals()
    {
        Lumivex_HeadFrame head;
        // click() does nothing on a disabled button, and Save, Undo, Redo and Reset start
        // disabled.
        head.slot_EnableHead(true);
        const QList<QPair<const char*, const char*>> plain = {
            {"pushButton_Import", SIGNAL(sig_Import())}, {"pushButton_Save", SIGNAL(sig_Save())},
            {"pushButton_Undo", SIGNAL(sig_Undo())},     {"pushButton_Redo", SIGNAL(sig_Redo())},
            {"pushButton_Reset", SIGNAL(sig_Reset())},   {"pushButton_Adapt", SIGNAL(sig_Adapt())},
            {"pushButton_Origin", SIGNAL(sig_Origin())}};
        for (const auto& entry : plain) {
            QSignalSpy spy(&head, entry.second);
            button(head, entry.first)->click();
            QCOMPARE(spy.count(), 1);
        }
    }

    void checkableButtonsPassTheirState()
    {
        Lumivex_HeadFrame head;
        QSignalSpy peak(&head, &Lumivex_HeadFrame::sig_Peak);
        QSignalSpy form(&head, &Lumivex_HeadFrame::sig_Form);
        QSignalSpy curve(&head, &Lumivex_HeadFrame::sig_Curve);
        button(head, "pushButton_Peak")->click();
        button(head, "pushButton_Peak")->click();
        QCOMPARE(peak.count(), 2);
        QCOMPARE(peak.at(0).at(0).toBool(), true);
        QCOMPARE(peak.at(1).at(0).toBool(), false);

        button(head, "pushButton_Curve")->click();
        // One emission is the baseline. The three slots below then flip all three buttons (Curve
        // off, Form and Peak on), so a slot that emitted would raise a count.
        QCOMPARE(curve.count(), 1);
        head.slot_UpdateCurveBtn(false);
        head.slot_UpdateFormBtn(true);
        head.slot_UpdatePeakBtn(true);
        QVERIFY(!button(head, "pushButton_Curve")->isChecked());
        QVERIFY(button(head, "pushButton_Form")->isChecked());
        QVERIFY(button(head, "pushButton_Peak")->isChecked());
        QCOMPARE(curve.count(), 1);
        QCOMPARE(form.count(), 0);
        QCOMPARE(peak.count(), 2);
    }
};

QTEST_MAIN(TestHeadFrame)
#include "tst_lumivex_headframe.moc"
