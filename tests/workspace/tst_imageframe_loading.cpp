#include "drawscene.h"
#include "graphicsbandlineitem.h"
#include "importdialog.h"
#include "lumivex_imageframe.h"
#include "modaldriver.h"
#include "sceneitemtypes.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "shownframe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QUndoStack>
#include <QtTest>

// Loading into the image frame: the busy cursor while it reads, detects and
// saves, and a second picture that leaves nothing of the first behind. The
// frame opens the standards database beside the program, so every case runs
// in its own copy of it.
class TestImageFrameLoading : public ShownFrameTest
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<OperateType>("OperateType"); }

    // Loading, detection and saving run under the busy cursor; it is gone
    // after them, also after a failure, and no question is asked under it.
    void busyCursorWhileWorking()
    {
        SANDBOXED();
        QList<bool> busyWhile; // outlives the frame, whose signals write to it
        const auto busyNow = [] {
            return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        Fixture f;
        connect(&f.frame, &Lumivex_ImageFrame::sig_EnableFuncsAndHead, &f.frame, [&] { busyWhile << busyNow(); });
        connect(f.frame.undoStack, &QUndoStack::indexChanged, &f.frame, [&] { busyWhile << busyNow(); });
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("busy.tif", 3), Gel));
        // The picture is shown, then lanes and bands are added: each under the busy cursor.
        QVERIFY(busyWhile.size() >= 3);
        QVERIFY(!busyWhile.contains(false));
        QVERIFY(!QApplication::overrideCursor());

        f.prompter->files.enqueue(dir.filePath("nofolder/x.png"));
        QVERIFY(!f.frame.saveImage());
        QCOMPARE(f.prompter->asked.last().kind, QString("warn"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!f.frame.loadImage(dir.filePath("missing.tif"), Gel));
        QVERIFY(!QApplication::overrideCursor());
        for (const PromptRecord& record : f.prompter->asked)
            QVERIFY2(!record.underBusyCursor, qPrintable(record.kind + ": " + record.text));
    }

    // Reading a picture shows the busy cursor from its start, whether the
    // picture comes from the command line or through Import; the loader's
    // first log line marks the start. No question is asked under it.
    void busyCursorFromTheStartOfReading_data()
    {
        QTest::addColumn<bool>("throughImport");
        QTest::newRow("command line") << false;
        QTest::newRow("Import") << true;
    }

    void busyCursorFromTheStartOfReading()
    {
        SANDBOXED();
        QFETCH(bool, throughImport);
        static QList<bool> busyWhenReadingStarts;
        static QtMessageHandler logged = nullptr;
        busyWhenReadingStarts.clear();
        logged = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.startsWith("imageName:"))
                busyWhenReadingStarts << (QApplication::overrideCursor()
                                          && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            logged(type, context, text);
        });
        Fixture f;
        const QString path = gelFile("read.tif", 3);
        f.prompter->answers.enqueue(false); // no detection
        if (throughImport) {
            f.prompter->files.enqueue(path);
            whenModal<ImportDialog>(
                [](ImportDialog* dialog) { dialog->findChild<QAbstractButton*>("pushButton_ImportGel")->click(); });
            f.frame.slot_Import();
        } else {
            QVERIFY(f.frame.loadImage(path, Gel));
        }
        qInstallMessageHandler(logged);

        QCOMPARE(busyWhenReadingStarts, QList<bool>{ true });
        QVERIFY(f.frame.pixmapItem);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.askedTexts(), QStringList{ "Whether to execute the automatic detection program?" });
        for (const PromptRecord& record : f.prompter->asked)
            QVERIFY2(!record.underBusyCursor, qPrintable(record.kind + ": " + record.text));
    }

    // Loading a gel over a detected gel: nothing of the first is left, the
    // history starts empty, and the new detection asks nothing more and gives
    // every lane its bands.
    void secondGelStartsClean()
    {
        SANDBOXED();
        Fixture f;
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("first.tif", 6), Gel));
        QCOMPARE(f.count(ItemTypeLane), 6);
        f.prompter->asked.clear();
        f.prompter->answers.enqueue(true);

        QVERIFY(f.frame.loadImage(gelFile("second.tif", 4), Gel));

        QCOMPARE(f.askedTexts(), QStringList{"Whether to execute the automatic detection program?"});
        QCOMPARE(f.count(ItemTypeLane), 4);
        QCOMPARE(f.count(ItemTypeGroup), 1);
        QCOMPARE(f.frame.undoStack->count(), 2);
        QCOMPARE(f.frame.undoStack->text(0), QString("Redo AddLanes %1").arg(4));
        QVERIFY(f.frame.bandLinesList);
        QCOMPARE(f.frame.bandLinesList->size(), 4);
        int lines = 0;
        for (const QList<GraphicsBandLineItem*>& lane : *f.frame.bandLinesList) {
            QVERIFY(!lane.isEmpty());
            lines += 3 * lane.size();
        }
        QCOMPARE(f.count(ItemTypeBandLine), lines);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.count(ItemTypeLane), 4);
    }

    // The same through the toolbar's Import: the scene is cleared first.
    void secondImportThroughTheDialog()
    {
        SANDBOXED();
        Fixture f;
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("first.tif", 6), Gel));
        f.prompter->asked.clear();
        f.prompter->answers.enqueue(true); // remove the annotations, lanes and bands
        f.prompter->answers.enqueue(true); // detect
        f.prompter->files.enqueue(gelFile("second.tif", 4));
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("ImportDialog"))
                    w->findChild<QAbstractButton*>("pushButton_ImportGel")->click();
        });

        f.frame.slot_Import();

        QCOMPARE(f.askedTexts(),
                 QStringList({"This will delete all annotations, lanes, and bands.\nDo you want to continue?",
                              "Whether to execute the automatic detection program?"}));
        QCOMPARE(f.count(ItemTypeLane), 4);
        QCOMPARE(f.frame.undoStack->count(), 2);
        QCOMPARE(f.frame.bandLinesList->size(), 4);
    }
};

QTEST_MAIN(TestImageFrameLoading)
#include "tst_imageframe_loading.moc"
