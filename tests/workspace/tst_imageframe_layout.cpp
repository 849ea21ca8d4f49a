#include "drawview.h"
#include "formframe.h"
#include "lumivex_imageframe.h"
#include "patience.h"
#include "scriptedprompter.h"
#include "workspacefixtures.h"

#include <QMdiArea>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

// The split between the picture and the result forms, and a fitted picture
// that stays fitted while that split or the window changes size.
class TestImageFrameLayout : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A frame of the given size showing a loaded gel (detection declined).
    void loadGel(Lumivex_ImageFrame& frame, const QSize& size)
    {
        ScriptedPrompter::install();
        frame.timer.stop();
        frame.isFirstTickDone = true;
        frame.resize(size);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame, patienceMs()));
        QVERIFY(frame.loadImage(writePicture(m_dir, "gel.png", darkGelPicture(400, 300)), 0));
        QCoreApplication::processEvents();
        QVERIFY(frame.isViewFitted());
    }

    // The scale Adapt gives at the view's present size.
    static double fittedScale(Lumivex_ImageFrame& frame)
    {
        const double shown = frame.view->zoom;
        frame.slot_Adapt();
        const double fitted = frame.view->zoom;
        frame.setViewScale(shown);
        return fitted;
    }

private slots:
    void resultFormsTakeAThirdOfTheHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest window") << QSize(925, 620);
        QTest::newRow("full screen") << QSize(1565, 970);
    }

    void resultFormsTakeAThirdOfTheHeight()
    {
        QFETCH(QSize, size);
        Lumivex_ImageFrame frame;
        loadGel(frame, size);
        auto* splitter = frame.findChild<QSplitter*>("splitter");
        frame.slot_Form(true);
        QCoreApplication::processEvents();
        const QList<int> sizes = splitter->sizes();
        const double share = double(sizes[1]) / (sizes[0] + sizes[1]);
        QVERIFY2(share > 0.3 && share < 0.37, qPrintable(QString::number(share)));
        frame.slot_Form(false);
        QCoreApplication::processEvents();
        QCOMPARE(splitter->sizes()[1], 0);
    }

    void fittedPictureFollowsTheViewsSize()
    {
        Lumivex_ImageFrame frame;
        loadGel(frame, QSize(925, 620));
        const double whole = frame.view->zoom;
        QCOMPARE(whole, fittedScale(frame));
        QCOMPARE(whole, (frame.findChild<QMdiArea*>("mdiArea")->height() - 3.0) / 300);

        // The forms take room from the view: the picture shrinks to fit it.
        frame.slot_Form(true);
        QCoreApplication::processEvents();
        QVERIFY(frame.view->zoom < whole * 0.8);
        QCOMPARE(frame.view->zoom, fittedScale(frame));
        QCOMPARE(frame.view->transform().m11(), frame.view->zoom);

        // The user drags the split up: the view grows smaller, the picture follows.
        auto* splitter = frame.findChild<QSplitter*>("splitter");
        QSplitterHandle* handle = splitter->handle(1);
        const int viewHeight = splitter->sizes()[0];
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QMouseEvent drag(QEvent::MouseMove, grip - QPoint(0, 80), handle->mapToGlobal(grip - QPoint(0, 80)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &drag);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 80));
        QCoreApplication::processEvents();
        QCOMPARE(splitter->sizes()[0], viewHeight - 80);
        QCOMPARE(frame.view->zoom, fittedScale(frame));

        // A taller window: still fitted.
        frame.resize(925, 800);
        QCoreApplication::processEvents();
        QCOMPARE(frame.view->zoom, fittedScale(frame));

        // Adapt after Origin fits again, and from then on follows again.
        frame.slot_Origin();
        frame.slot_Adapt();
        frame.slot_Form(false);
        QCoreApplication::processEvents();
        QCOMPARE(frame.view->zoom, fittedScale(frame));
    }

    void zoomChosenByTheUserIsKept_data()
    {
        QTest::addColumn<bool>("origin");
        QTest::newRow("Origin") << true;
        QTest::newRow("wheel zoom") << false;
    }

    void zoomChosenByTheUserIsKept()
    {
        QFETCH(bool, origin);
        Lumivex_ImageFrame frame;
        loadGel(frame, QSize(925, 620));
        if (origin)
            frame.slot_Origin();
        else
            frame.view->zoomIn();
        const double chosen = frame.view->zoom;
        QVERIFY(!frame.isViewFitted());
        frame.slot_Form(true);
        frame.resize(1100, 700);
        QCoreApplication::processEvents();
        QCOMPARE(frame.view->zoom, chosen);
    }
};

QTEST_MAIN(TestImageFrameLayout)
#include "tst_imageframe_layout.moc"
