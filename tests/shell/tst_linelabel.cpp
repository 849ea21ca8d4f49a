/*
 * Feeds synthetic mouse events to a band-line label and checks its public state, its two signals
 * and the pixels it paints. A drag needs a fixed order: a hover selects the line under the mouse,
 * a press takes hold of it, moves with the left button held shift it, and the release reports the
 * final position. Each test builds its own label, so no selection or mode carries over.
 */
#include "linelabel.h"

#include <QtTest>

namespace {

using Lines = QVector<QVector<double>>;

// The event is delivered before this returns, so callers can check the label at once. A move names
// no causing button; only the held buttons tell a drag from a hover. The y position is fixed
// because the tests vary x alone.
void send(LineLabel& label, QEvent::Type type, int x, Qt::MouseButtons buttons)
{
    const QPointF pos(x, 200);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, label.mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &event);
}

void hover(LineLabel& label, int x) { send(label, QEvent::MouseMove, x, Qt::NoButton); }
void press(LineLabel& label, int x) { send(label, QEvent::MouseButtonPress, x, Qt::LeftButton); }
void dragMove(LineLabel& label, int x) { send(label, QEvent::MouseMove, x, Qt::LeftButton); }
// The left button causes this event but is no longer held, hence the empty set of held buttons.
void release(LineLabel& label, int x) { send(label, QEvent::MouseButtonRelease, x, Qt::NoButton); }

// Bands with their lines at the given x, each free to move from 100 to 200.
void setBands(LineLabel& label, const Lines& x)
{
    // These take the shape of x: one entry per band, with two values for its two lines. The tops
    // differ, 50 and 60, so that a painting test can tell the lines apart.
    Lines top, min, max;
    for (int i = 0; i < x.size(); ++i) {
        top << QVector<double> { 50, 60 };
        min << QVector<double> { 100, 100 };
        max << QVector<double> { 200, 200 };
    }
    label.setBandLines(x, top, min, max);
}

} // namespace

// Hover, drag, release and painting of the band-line label in both modes.
class TestLineLabel : public QObject
{
    Q_OBJECT
private slots:
    void hoverFindsTheFirstLineWithinOne_data()
    {
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("band");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("cursor");

        // Bands: {130.4, 160}, {160.5, 200}, {250, 250.5}.
        QTest::newRow("first line, rounded distance") << 130 << 0 << true << false << int(Qt::SizeHorCursor);
        // Both 160 and 160.5 are less than one away from 160, and the earlier band wins.
        QTest::newRow("second line") << 160 << 0 << false << true << int(Qt::SizeHorCursor);
        // The distance from 161 to 160 is exactly 1, which does not count, so the search goes on
        // to 160.5 in band 1.
        QTest::newRow("one away is not on the line") << 161 << 1 << true << false << int(Qt::SizeHorCursor);
        QTest::newRow("first line before second in a band") << 250 << 2 << true << false << int(Qt::SizeHorCursor);
        // 250 is one away and is passed over, while 250.5 is half a pixel away and matches.
        QTest::newRow("second line of the last band") << 251 << 2 << false << true << int(Qt::SizeHorCursor);
        // With no match the band index is not reset to -1: it stays at the last band searched, and
        // the two flags alone say that no line is selected.
        QTest::newRow("no line leaves the last band") << 132 << 2 << false << false << int(Qt::CrossCursor);
        QTest::newRow("left margin") << 79 << 2 << false << false << int(Qt::ArrowCursor);
    }

    void hoverFindsTheFirstLineWithinOne()
    {
        QFETCH(int, px);
        QFETCH(int, band);
        QFETCH(bool, up);
        QFETCH(bool, down);
        QFETCH(int, cursor);

        LineLabel label;
        label.resize(600, 460);
        label.setBandLineMode(true);
        setBands(label, { { 130.4, 160 }, { 160.5, 200 }, { 250, 250.5 } });
        QSignalSpy moves(&label, &LineLabel::sig_BandlineMove);

        hover(label, px);
        QCOMPARE(label.bandIndex, band);
        QCOMPARE(label.isUpDrag, up);
        QCOMPARE(label.isDownDrag, down);
        QCOMPARE(int(label.cursor().shape()), cursor);
        QCOMPARE(moves.count(), 1);
        // A hover reports no line number, even when it is on a line: the second argument is -2
        // left of x = 80 and -1 from there on. The third is the mouse x as sent.
        QCOMPARE(moves.at(0).at(1).toInt(), px < 80 ? -2 : -1);
        QCOMPARE(moves.at(0).at(2).toInt(), px);
    }

    void hoverWithoutBandsKeepsNoBand()
    {
        LineLabel label;
        label.setBandLineMode(true);
        hover(label, 120);
        // With nothing to search, the index stays at -1, yet the cursor line is still shown.
        QCOMPARE(label.bandIndex, -1);
        QVERIFY(label.showCursorLine);
    }

    void dragIsClampedToTheLineLimits_data()
    {
        QTest::addColumn<int>("upOrDown");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QList<int>>("reported");

        // With limits 100 and 200, 90 is raised to 100, 250 is lowered to 200 and 150 passes
        // unchanged.
        QTest::newRow("first line") << 0 << QList<int> { 90, 250, 150 } << QList<int> { 100, 200, 150 };
        QTest::newRow("second line ends clamped") << 1 << QList<int> { 140, 260 } << QList<int> { 140, 200 };
        // The minimum 100.7 is cut to 100, so the reported position can lie slightly below the
        // stored limit.
        QTest::newRow("limits drop their fraction") << 1 << QList<int> { 10 } << QList<int> { 100 };
    }

    void dragIsClampedToTheLineLimits()
    {
        QFETCH(int, upOrDown);
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, reported);

        LineLabel label;
        label.setBandLineMode(true);
        // The second band is the one dragged; its second line's minimum has a fraction.
        label.setBandLines({ { 300, 320 }, { 130, 170 } }, { { 0, 0 }, { 0, 0 } },
            { { 100, 100 }, { 100, 100.7 } }, { { 400, 400 }, { 200, 200.9 } });
        QSignalSpy moves(&label, &LineLabel::sig_BandlineMove);
        QSignalSpy ends(&label, &LineLabel::sig_UpdateBandLine);

        // The drag must start exactly on the chosen line of the second band, or the hover would
        // select nothing to move.
        const int start = upOrDown == 0 ? 130 : 170;
        hover(label, start);
        press(label, start);
        // Discards what the hover reported, leaving one signal per drag step to count.
        moves.clear();
        for (int x : steps)
            dragMove(label, x);
        // The release passes the raw mouse position, for example 260, while the end signal must
        // carry the clamped 200.
        release(label, steps.last());

        QCOMPARE(moves.count(), steps.size());
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(moves.at(i), (QList<QVariant> { 1, upOrDown, reported.at(i) }));
        // The label updates its own copy of the line to the clamped whole number, not just the
        // signal.
        QCOMPARE(label.bandLineX[1][upOrDown], double(reported.last()));
        QCOMPARE(ends.count(), 1);
        QCOMPARE(ends.at(0), (QList<QVariant> { 1, upOrDown, reported.last() }));
        QVERIFY(!label.isUpDrag && !label.isDownDrag);
        QCOMPARE(label.cursor().shape(), Qt::CrossCursor);
    }

    void pressWithoutDragReportsNoEnd()
    {
        LineLabel label;
        label.setBandLineMode(true);
        setBands(label, { { 130, 160 } });
        QSignalSpy ends(&label, &LineLabel::sig_UpdateBandLine);

        // A click on a line moves nothing.
        hover(label, 130);
        press(label, 130);
        release(label, 130);
        QCOMPARE(ends.count(), 0);

        // Nor does a press beside the lines that then slides onto one.
        hover(label, 140);
        press(label, 140);
        // Created after the hover and press, so it sees only what the slide emits.
        QSignalSpy moves(&label, &LineLabel::sig_BandlineMove);
        // 160 is exactly on the second line, but a line is not picked up while the button is
        // already held.
        dragMove(label, 160);
        dragMove(label, 180);
        release(label, 180);
        QCOMPARE(moves.count(), 0);
        QCOMPARE(ends.count(), 0);
        QCOMPARE(label.bandLineX, (Lines { { 130, 160 } }));
    }

    void leavingHidesTheCursorLine()
    {
        LineLabel label;
        label.setBandLineMode(true);
        setBands(label, { { 130, 160 } });
        QSignalSpy moves(&label, &LineLabel::sig_BandlineMove);

        hover(label, 100);
        QVERIFY(label.showCursorLine);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&label, &leave);
        QVERIFY(!label.showCursorLine);
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
        // A leave event has no position, so the label repeats the last hovered x, 100, with the
        // same -2 that the left margin gives.
        QCOMPARE(moves.last().at(1).toInt(), -2);
        QCOMPARE(moves.last().at(2).toInt(), 100);

        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&label, &enter);
        // Entering brings the cursor line back before any mouse move arrives.
        QVERIFY(label.showCursorLine);
        QCOMPARE(label.cursor().shape(), Qt::CrossCursor);
    }

    void histogramModeDrawsOnlyTwoMarks()
    {
        LineLabel label;
        label.resize(300, 460);
        label.setText("never drawn");
        label.setBandLineMode(true);
        setBands(label, { { 130, 160 } });
        label.setHistoLines(10, 245);
        label.setHistoMode(true);
        // Pixels the label does not paint keep an alpha of 0, which is how the checks below detect
        // empty places.
        const QImage shot = label.grab().toImage();

        QCOMPARE(QColor(shot.pixel(10, 45)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(245, 45)), QColor(Qt::blue));
        // The mark seen at y = 45 has ended by y = 95.
        QCOMPARE(qAlpha(shot.pixel(10, 95)), 0);
        // Band line mode is on and a line is set at 130, but histogram mode takes precedence and
        // leaves it out.
        QCOMPARE(qAlpha(shot.pixel(130, 200)), 0);
        QCOMPARE(qAlpha(shot.pixel(30, 10)), 0);
    }

    void bandLinesRunToTheGrip()
    {
        LineLabel label;
        label.resize(300, 460);
        label.setBandLineMode(true);
        setBands(label, { { 130, 160 } });
        // 220 is clear of both band lines, so the black cursor line can be sampled there on its
        // own.
        hover(label, 220);
        const QImage shot = label.grab().toImage();

        const QColor blue(Qt::blue);
        QCOMPARE(qAlpha(shot.pixel(130, 45)), 0); // above the first line's top 50
        QCOMPARE(QColor(shot.pixel(130, 55)), blue);
        QCOMPARE(QColor(shot.pixel(130, 405)), blue);
        QCOMPARE(qAlpha(shot.pixel(130, 415)), 0); // the gap before the grip
        // Below the gap the same x is blue again, where the grip is painted.
        QCOMPARE(QColor(shot.pixel(130, 440)), blue);
        QCOMPARE(qAlpha(shot.pixel(160, 55)), 0); // the second line starts at 60
        QCOMPARE(QColor(shot.pixel(160, 65)), blue);
        // The cursor line spans nearly the full height of 460, unlike the band lines, which begin
        // at their tops.
        QCOMPARE(QColor(shot.pixel(220, 5)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(220, 455)), QColor(Qt::black));
    }
};

// Supplies main() with the application object that widgets need; the moc output is included after
// it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestLineLabel)
#include "tst_linelabel.moc"
