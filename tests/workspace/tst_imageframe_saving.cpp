#include "drawscene.h"
#include "graphicstextitem.h"
#include "lumivex_imageframe.h"
#include "sceneitemtypes.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "shownframe.h"
#include "tifftags.h"

#include <QSignalSpy>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>

// The image frame's saved picture and the close question: the scene is
// written as shown at its own size, without the selection, and a failed save
// keeps the window open. The frame opens the standards database beside the
// program, so every case runs in its own copy of it.
class TestImageFrameSaving : public ShownFrameTest
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<OperateType>("OperateType"); }

    void saveWritesTheSceneAtItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("dpi"); // -1: not a TIFF
        QTest::newRow("TIFF 600, zoomed in") << "a.tif" << "600dpi(*.tif)" << 3.0 << 600;
        QTest::newRow("TIFF 300, zoomed out") << "b" << "300dpi(*.tif)" << 0.2 << 300;
        QTest::newRow("PNG") << "c" << "*.png" << 1.0 << -1;
        QTest::newRow("JPEG typed under the TIFF filter") << "d.jpg" << "600dpi(*.tif)" << 1.0 << -1;
        QTest::newRow("BMP") << "e.bmp" << "*.bmp" << 1.5 << -1;
    }

    // What the user sees is saved, lanes and band lines included, at the
    // scene's own size whatever the zoom.
    void saveWritesTheSceneAtItsSize()
    {
        SANDBOXED();
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(double, zoom);
        QFETCH(int, dpi);
        Fixture f;
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("gel.tif", 3), Gel));
        QVERIFY(f.count(ItemTypeBandLine) > 0);
        f.frame.setViewScale(zoom);
        f.prompter->files.enqueue(dir.filePath(name));
        f.prompter->saveFilters.enqueue(filter);

        QVERIFY(f.frame.saveImage());

        QCOMPARE(f.prompter->asked.last().kind, QString("save"));
        QCOMPARE(f.prompter->asked.last().title, QString("Save Image"));
        QCOMPARE(f.prompter->asked.last().text, QString("600dpi(*.tif);;300dpi(*.tif);;*.bmp;;*.jpg;;*.png"));
        const QString written = QFileInfo(name).suffix().isEmpty()
            ? dir.filePath(name + (dpi > 0 ? ".tif" : "." + filter.mid(2)))
            : dir.filePath(name);
        const cv::Mat back = cv::imread(written.toStdString(), cv::IMREAD_COLOR);
        QCOMPARE(back.cols, int(f.frame.scene->sceneRect().width()));
        QCOMPARE(back.rows, int(f.frame.scene->sceneRect().height()));
        if (dpi > 0) {
            const TiffTags tags = readTiffTags(written);
            QCOMPARE(tags.xResolution, double(dpi));
            QCOMPARE(tags.yResolution, double(dpi));
            QCOMPARE(tags.resolutionUnit, 2);
        }
        if (!name.endsWith(".jpg")) {
            // The magenta centre lines of the bands are in the grey picture.
            int magenta = 0;
            for (int r = 0; r < back.rows; ++r)
                for (int c = 0; c < back.cols; ++c) {
                    const cv::Vec3b p = back.at<cv::Vec3b>(r, c);
                    magenta += p[0] > p[1] + 50 && p[2] > p[1] + 50;
                }
            QVERIFY(magenta > 50);
        }
    }

    void saveCancelledOrFailed()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        f.frame.slot_Save(); // cancelled: no file, no message
        QCOMPARE(f.prompter->asked.size(), 1);

        f.prompter->files.enqueue(dir.filePath("nofolder/x.png"));
        QVERIFY(!f.frame.saveImage());
        QCOMPARE(f.prompter->asked.last().kind, QString("warn"));
        QCOMPARE(f.prompter->asked.last().title, QString("Warning"));
        QVERIFY(f.prompter->asked.last().text.startsWith("The image could not be saved to "));
    }

    // The saved picture and the report's picture show the items, never the
    // selection: with an item selected they equal those without, and the
    // selection is as it was afterwards.
    void savedAndReportPicturesShowNoSelection_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("lane group") << int(ItemTypeGroup);
        QTest::newRow("text") << int(ItemTypeText);
    }

    void savedAndReportPicturesShowNoSelection()
    {
        SANDBOXED();
        QFETCH(int, type);
        Fixture f;
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("selected.tif", 3), Gel));
        auto* text = new GraphicsTextItem;
        text->setPlainText("Marker");
        text->setPos(20, 20);
        f.frame.scene->addItem(text);
        QGraphicsItem* chosen = nullptr;
        for (QGraphicsItem* item : f.frame.scene->items())
            if (item->type() == type && (item->flags() & QGraphicsItem::ItemIsSelectable))
                chosen = item;
        QVERIFY(chosen);

        const auto pictures = [&](const QString& name) {
            f.prompter->files.enqueue(dir.filePath(name));
            f.prompter->saveFilters.enqueue("*.png");
            QSignalSpy report(&f.frame, &Lumivex_ImageFrame::sig_sendCurImage);
            f.frame.slot_sendCurImageToPdf(0);
            return qMakePair(f.frame.saveImage() ? QImage(dir.filePath(name)) : QImage(),
                             report.isEmpty() ? QImage() : report.first().first().value<QImage>());
        };
        f.frame.scene->clearSelection();
        const auto plain = pictures("plain.png");
        QVERIFY(!plain.first.isNull() && !plain.second.isNull());
        chosen->setSelected(true);
        QVERIFY(chosen->isSelected());
        const QList<QGraphicsItem*> before = f.frame.scene->selectedItems();
        QSignalSpy selection(f.frame.scene, &QGraphicsScene::selectionChanged);
        const auto selected = pictures("selected.png");
        QVERIFY(selected.first == plain.first);
        QVERIFY(selected.second == plain.second);
        QCOMPARE(f.frame.scene->selectedItems(), before);
        QCOMPARE(selection.count(), 0);
    }

    // Yes saves and lets the window close only when the save succeeded.
    void closeQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("file"); // "": the file dialog is cancelled
        QTest::addColumn<bool>("closes");
        QTest::newRow("no") << false << "" << true;
        QTest::newRow("yes, saved") << true << "saved.png" << true;
        QTest::newRow("yes, dialog cancelled") << true << "" << false;
        QTest::newRow("yes, save failed") << true << "nofolder/x.png" << false;
    }

    void closeQuestion()
    {
        SANDBOXED();
        QFETCH(bool, answer);
        QFETCH(QString, file);
        QFETCH(bool, closes);
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        f.prompter->answers.enqueue(answer);
        if (!file.isEmpty())
            f.prompter->files.enqueue(dir.filePath(file));

        QCOMPARE(f.frame.askSaveOnClose(), closes);
        QCOMPARE(QFile::exists(dir.filePath("saved.png")), file == "saved.png");
    }
};

QTEST_MAIN(TestImageFrameSaving)
#include "tst_imageframe_saving.moc"
