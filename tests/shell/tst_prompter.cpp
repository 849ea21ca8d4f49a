#include "prompter.h"
#include "modaldriver.h"
#include "patience.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// The real question box, driven by keys the way a user's keyboard reaches it:
// each key goes to the widget that has the focus, not to the box itself.
class TestPrompter : public QObject
{
    Q_OBJECT
private slots:
    void keysAnswerTheQuestion_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Escape answers No") << QList<int> { Qt::Key_Escape } << false;
        QTest::newRow("Return answers Yes") << QList<int> { Qt::Key_Return } << true;
        QTest::newRow("Escape after moving to No") << QList<int> { Qt::Key_Tab, Qt::Key_Escape } << false;
    }

    void keysAnswerTheQuestion()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, answer);
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent, patienceMs()));

        bool yesWasDrawnPressed = false;
        bool focusWasOnYes = false;
        bool stillOpen = false;
        // As soon as the box is up, however long a busy machine takes to show it.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            yesWasDrawnPressed = box->button(QMessageBox::Yes)->isDown();
            focusWasOnYes = box->focusWidget() == box->button(QMessageBox::Yes);
            for (int key : keys)
                QTest::keyClick(box->focusWidget(), Qt::Key(key));
            // A key answers at once; one that left the box open would hang the test: close it and say so.
            if (QApplication::activeModalWidget() == box) {
                stillOpen = true;
                box->done(QMessageBox::No);
            }
        });
        const bool result = QtPrompter().askYesNo(&parent, "Tips", "Do you want to save the image?",
                                                  QMessageBox::Information);
        QVERIFY(yesWasDrawnPressed);
        QVERIFY(focusWasOnYes);
        QVERIFY2(!stillOpen, "the key left the question open");
        QCOMPARE(result, answer);
    }

    void saveDialogOpensAsAsked_data()
    {
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QString>("preselected");
        QTest::newRow("picture, 300 dpi") << "600dpi(*.tif);;300dpi(*.tif);;*.bmp;;*.jpg;;*.png" << "300dpi(*.tif)";
        QTest::newRow("picture, png") << "600dpi(*.tif);;300dpi(*.tif);;*.bmp;;*.jpg;;*.png" << "*.png";
        // The dialog reports the second filter without its leading blank.
        QTest::newRow("chart, jpg") << "*.png;; *.jpg" << "*.jpg";
    }

    // The real save dialog, opened again with the filter it reported and the
    // name typed before, shows both; accepted as it stands, it reports them back.
    void saveDialogOpensAsAsked()
    {
        QFETCH(QString, filters);
        QFETCH(QString, preselected);
        QTemporaryDir dir;
        QString shownFilter;
        QString shownName;
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
            shownFilter = dialog->selectedNameFilter();
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                shownName = name->text();
            // QFileDialog's own accept() is protected; it checks the name as Save does.
            static_cast<QDialog*>(dialog)->accept();
        });
        QString filter = preselected;
        const QString name = QtPrompter().saveFile(nullptr, "Save", dir.filePath("gel"), filters, &filter);
        QCOMPARE(shownFilter, preselected);
        QCOMPARE(shownName, QString("gel"));
        QCOMPARE(name, dir.filePath("gel"));
        QCOMPARE(filter, preselected);
    }
};

QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
