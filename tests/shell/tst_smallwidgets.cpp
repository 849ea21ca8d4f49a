/*
 * Checks three small widgets by sending them events and reading back the visible result. MySlider
 * reports each press to its parent through a custom event, which PressCounter counts, and may move
 * its value towards the click. HoverButton puts its shadow on the parent widget and not on itself,
 * so those cases inspect the frame. The font box is checked through its item data, without being
 * shown.
 */
#include "hoverbutton.h"
#include "myfontcombobox.h"
#include "myslider.h"
#include "patience.h"

#include <QGraphicsDropShadowEffect>
#include <QtTest>

namespace {

// Counts the press notices a MySlider sends to its parent.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    bool event(QEvent* e) override
    {
        // Counted on the way and then passed on, so the parent handles the event as any widget
        // would.
        if (e->type() == MySlider::PressEventType)
            ++presses;
        return QWidget::event(e);
    }
};

QGraphicsDropShadowEffect* shadowOf(QWidget* w)
{
    // Gives null both when there is no effect and when the effect is of another kind.
    return qobject_cast<QGraphicsDropShadowEffect*>(w->graphicsEffect());
}

} // namespace

// The slider's jump-to-click rule, the hover button's shadow and the font list.
class TestSmallWidgets : public QObject
{
    Q_OBJECT
private slots:
    void sliderJumpsOnlyToFarClicks_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("expected");

        // 200 pixels wide; a click more than a range/8 away jumps there.
        QTest::newRow("far left jumps") << 0 << 100 << 50 << 20 << 10;
        // A click maps to minimum + range * x / 200, cut to a whole number. Here 110 gives 55,
        // only 5 away from 50. With an eighth of 100 taken as 12, x = 124 gives 62 and stays,
        // while 126 gives 63 and jumps.
        QTest::newRow("near stays") << 0 << 100 << 50 << 110 << 50;
        QTest::newRow("exactly an eighth stays") << 0 << 100 << 50 << 124 << 50;
        QTest::newRow("just beyond an eighth jumps") << 0 << 100 << 50 << 126 << 63;
        QTest::newRow("left edge") << 0 << 100 << 50 << 0 << 0;
        QTest::newRow("right edge truncates") << 0 << 100 << 50 << 199 << 99;
        // The minimum is added after scaling: 20 of 200 pixels is 10 steps, and -50 + 10 = -40.
        QTest::newRow("negative minimum") << -50 << 50 << 0 << 20 << -40;
        // An eighth of 7 is 0 in whole numbers, so any difference jumps: 120 maps to 4 and moves
        // the value, while 100 maps to 3, where it already is.
        QTest::newRow("range below 8 jumps by one") << 0 << 7 << 3 << 120 << 4;
        QTest::newRow("range below 8 same value") << 0 << 7 << 3 << 100 << 3;
    }

    void sliderJumpsOnlyToFarClicks()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(int, x);
        QFETCH(int, expected);

        PressCounter parent;
        auto* slider = new MySlider(&parent);
        slider->setOrientation(Qt::Horizontal);
        // The range is set before the value, because setValue clamps to the range in force.
        slider->setRange(minimum, maximum);
        // No paging, so only the jump rule can move the value.
        slider->setPageStep(0);
        slider->setValue(value);
        slider->setGeometry(0, 0, 200, 20);
        parent.resize(220, 40);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent, patienceMs()));

        // sliderMoved is the signal of a drag; a jump has to change the value without emitting it.
        QSignalSpy moved(slider, &QSlider::sliderMoved);
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(x, 10));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, 10));

        QCOMPARE(slider->value(), expected);
        QCOMPARE(moved.count(), 0);
        // The parent is told once per press, whether or not the value jumped.
        QCOMPARE(parent.presses, 1);
    }

    void sliderDoesNotJumpWhenZeroWide()
    {
        PressCounter parent;
        auto* slider = new MySlider(&parent);
        slider->setRange(0, 100);
        slider->setPageStep(0);
        slider->setValue(50);
        slider->setGeometry(0, 0, 0, 20);
        // Sent straight to the slider, which has no area that a click could hit. With a width of 0
        // there is no scale to turn x into a value, so the value must stay, yet the parent is
        // still told.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &press);
        QCOMPARE(slider->value(), 50);
        QCOMPARE(parent.presses, 1);
    }

    void hoverButtonShadowsItsParent()
    {
        QWidget frame;
        auto* button = new HoverButton(&frame);

        // sendEvent delivers at once, so the frame need not be shown nor the pointer moved.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(button, &enter);
        QVERIFY(shadowOf(&frame));
        QCOMPARE(shadowOf(&frame)->blurRadius(), 10.0);
        QCOMPARE(shadowOf(&frame)->color(), QColor(Qt::black));
        QCOMPARE(shadowOf(&frame)->offset(), QPointF(0, 0));

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        // The effect stays on the frame with radius 0 instead of being removed; shadowOf would
        // otherwise return null here.
        QCOMPARE(shadowOf(&frame)->blurRadius(), 0.0);

        // Brings the shadow back first, so that the press has something to clear.
        QCoreApplication::sendEvent(button, &enter);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QCOMPARE(shadowOf(&frame)->blurRadius(), 0.0);
    }

    void checkedHoverButtonGetsNoShadow()
    {
        QWidget frame;
        auto* button = new HoverButton(&frame);
        button->setCheckable(true);
        button->setChecked(true);

        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(button, &enter);
        QVERIFY(!frame.graphicsEffect());

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        // Entering left the frame without an effect, so the one read here came with the leave
        // event, already at radius 0.
        QCOMPARE(shadowOf(&frame)->blurRadius(), 0.0);
    }

    void fontListShowsEachFamilyInItself()
    {
        MyFontComboBox combo;
        const QStringList families{QStringLiteral("Alibaba PuHuiTi 2.0"), QStringLiteral("隶书"),
                                   QStringLiteral("幼圆"), QStringLiteral("Times New Roman")};
        QCOMPARE(combo.count(), families.size());
        QVERIFY(!combo.isEditable());
        const bool iconPresent = QFile::exists(":/Images/fonticon.png");
        for (int i = 0; i < families.size(); ++i) {
            QCOMPARE(combo.itemText(i), families.at(i));
            // Compares the family name the item's font asks for, which holds even where that font
            // is not installed.
            QCOMPARE(combo.itemData(i, Qt::FontRole).value<QFont>().family(), families.at(i));
            if (iconPresent)
                QVERIFY(!combo.itemIcon(i).isNull());
        }

        QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
        // The last entry is chosen because it differs from the current one; selecting the current
        // index again would emit nothing.
        combo.setCurrentIndex(3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(combo.currentText(), QStringLiteral("Times New Roman"));
    }
};

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
