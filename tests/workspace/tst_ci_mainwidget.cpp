#include "ci_maincontrol.h"
#include "ci_mainwidget.h"
#include "globalproperties.h"
#include "graphicspixmapitem.h"
#include "lumivex_imageframe.h"
#include "modaldriver.h"
#include "patience.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "workspacefixtures.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUndoStack>
#include <QtTest>

// The main window: its title, its smallest size, and a close with and without an image.
// The workspace opens the standards database beside the program, so every
// case runs in its own copy of this program.
class TestMainWidget : public QObject
{
    Q_OBJECT

private slots:
    void titleAndMinimumSize()
    {
        SANDBOXED();
        CI_MainWidget window;
        QCOMPARE(window.windowTitle(), QString("Lumivex v1.1.2.0702"));
        QCOMPARE(window.windowTitle(), QString("Lumivex ") + VERSION_TEXT);
        QCOMPARE(window.minimumSize(), QSize(1280, 728));
        window.showNormal();
        window.resize(800, 500);
        QVERIFY(window.width() >= 1280 && window.height() >= 728);
    }

    void languageChangeRetitles()
    {
        SANDBOXED();
        CI_MainWidget window;
        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        QCoreApplication::installTranslator(&chinese);
        const QString translated = QCoreApplication::translate("CI_MainWidget", "Lumivex ");
        QVERIFY(translated != "Lumivex ");
        // The framework posts the language change to every window.
        PATIENT_COMPARE(window.windowTitle(), translated + VERSION_TEXT);
        QCoreApplication::removeTranslator(&chinese);
        PATIENT_COMPARE(window.windowTitle(), QString("Lumivex v1.1.2.0702"));
    }

    void closingWithoutImageAsksNothing()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        CI_MainWidget window;
        window.show();
        QVERIFY(window.close());
        QVERIFY(prompter->asked.isEmpty());
    }

    // The picture comes in as at a start with a picture named: the close asks
    // to save it, and a save asked for but not done keeps the window open.
    void closingWithAPictureAsksToSave()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        QTemporaryDir dir;
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(QColor(30, 30, 30));
        QVERIFY(picture.save(dir.filePath("blot.png")));
        CI_MainControl::instance()->setPicPath(dir.filePath("blot.png"));
        CI_MainControl::instance()->setImageType(WesternBlot);
        CI_MainWidget window;
        window.show();
        auto* frame = window.findChild<Lumivex_ImageFrame*>();
        QVERIFY(frame);
        PATIENT_VERIFY(frame->pixmapItem);
        prompter->asked.clear();

        prompter->answers.enqueue(true); // save, then cancel the file dialog
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(prompter->asked.size(), 2);
        QCOMPARE(prompter->asked.at(0).text, QString("Do you want to save the image?"));
        QCOMPARE(prompter->asked.at(1).kind, QString("save"));

        prompter->answers.enqueue(false);
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(prompter->asked.size(), 3);
        QCOMPARE(prompter->asked.at(2).text, QString("Do you want to save the image?"));
    }

    // The real question box: a user who did not mean to close goes back to
    // the picture and its history as they were.
    void cancelledCloseQuestionKeepsTheWork_data()
    {
        QTest::addColumn<bool>("escapeKey"); // false: the box's own close
        QTest::newRow("Escape") << true;
        QTest::newRow("box closed") << false;
    }

    void cancelledCloseQuestionKeepsTheWork()
    {
        SANDBOXED();
        QFETCH(bool, escapeKey);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        CI_MainWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, patienceMs()));
        auto* image = window.findChild<Lumivex_ImageFrame*>();
        image->timer.stop();
        image->isFirstTickDone = true;
        QTemporaryDir dir;
        cv::Mat picture(40, 60, CV_8UC3, cv::Scalar(20, 90, 160));
        QVERIFY(image->loadImage(writePicture(dir, "work.png", picture), Others));
        image->slot_Inverse();
        const int edits = image->undoStack->count();
        QVERIFY(edits > 0);
        const QImage shown = image->pixmapItem->pixmap().toImage();

        Prompter::install(nullptr);
        QStringList buttons;
        bool stillOpen = false;
        // As soon as the question is up, however long a busy machine takes to show it.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            if (escapeKey)
                QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
            else
                box->close();
            // Both answer at once; a question left open would hang the test: close it and say so.
            if (QApplication::activeModalWidget() == box) {
                stillOpen = true;
                box->done(QMessageBox::Cancel);
            }
        });
        QVERIFY(!window.close());
        QVERIFY2(!stillOpen, "the question stayed open");
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancel", "No", "Yes"}));
        QVERIFY(window.isVisible());
        QCOMPARE(image->undoStack->count(), edits);
        QCOMPARE(image->pixmapItem->pixmap().toImage(), shown);

        // No still closes without saving.
        prompter = ScriptedPrompter::install();
        QVERIFY(window.close());
        QCOMPARE(prompter->asked.size(), 1);
        Prompter::install(nullptr);
    }
};

QTEST_MAIN(TestMainWidget)
#include "tst_ci_mainwidget.moc"
