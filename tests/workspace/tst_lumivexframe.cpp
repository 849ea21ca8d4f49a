#include "ci_maincontrol.h"
#include "drawscene.h"
#include "formframe.h"
#include "graphicspixmapitem.h"
#include "importdialog.h"
#include "lumivex_imageframe.h"
#include "lumivexframe.h"
#include "modaldriver.h"
#include "mytablewidget.h"
#include "panelwidgets.h"
#include "patience.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "standardinfo.h"
#include "standardinfodb.h"
#include "standardmanagedialog.h"
#include "synthgel.h"
#include "workspacefixtures.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The molecular weight of the first band of a lane, as its result table shows it.
QString firstMolecularWeight(Lumivex_ImageFrame* image, int lane)
{
    const QList<MyTableWidget*> tables = image->resultForms()->laneTables();
    if (lane >= tables.size() || tables.at(lane)->rowCount() == 0 || !tables.at(lane)->item(0, 2))
        return QString();
    return tables.at(lane)->item(0, 2)->text();
}

// The scene point at the middle of a lane's check box.
QPoint checkBoxCentre(Lumivex_ImageFrame* image, int lane)
{
    for (QGraphicsItem* item : image->scene->items()) {
        if (item->type() != GraphicsPixmapItem::Type)
            continue;
        auto* box = static_cast<GraphicsPixmapItem*>(item);
        if (!box->isImage && box->laneIndex == lane)
            return box->sceneBoundingRect().center().toPoint();
    }
    return QPoint();
}

// A scripted prompter that also looks at the workspace while a question is up.
struct WatchingPrompter : ScriptedPrompter
{
    std::function<void()> whileAsked;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) override
    {
        if (whileAsked)
            whileAsked();
        return ScriptedPrompter::askYesNo(parent, title, text, icon);
    }
};

} // namespace

// The workspace wiring of the molecular-weight panel: its fit and its chosen
// standard reach the image frame, and the result tables follow.
class TestLumivexFrame : public QObject
{
    Q_OBJECT

private slots:
    void molecularWeightsFollowTheFitAndTheStandard()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        prompter->answers << true; // detect lanes and bands at load
        UserOpts stored;
        stored.mwCurveType = LogPiecewiseLiner;
        stored.writeOption(MWCurveType);
        QTemporaryDir dir;
        const QString path = writePicture(dir, "gel.tif", synth::renderGel(synth::exampleGel(CV_16U)));
        CI_MainControl::instance()->setPicPath(path);
        CI_MainControl::instance()->setImageType(Gel);

        LumivexFrame workspace;
        auto* image = workspace.findChild<Lumivex_ImageFrame*>();
        QVERIFY(image);
        PATIENT_VERIFY(image->bandLinesList && image->bandLinesList->size() == 8);
        // The fit stored by the last run reaches the frame half a second after start.
        PATIENT_COMPARE(image->curveType, int(LogPiecewiseLiner));

        // The tab shows the current standard; lane 1, the ladder, is ticked as the standard lane.
        auto* tabs = namedChild<QTabWidget>(&workspace, "tabWidget_Funcs");
        tabs->setCurrentIndex(3);
        QCOMPARE(image->operateType, OperateStandardLane);
        auto* standardName = namedChild<QLineEdit>(&workspace, "lineEdit_Standard");
        QCOMPARE(standardName->text(), QString("Preset standard"));
        const QPoint firstBox = checkBoxCentre(image, 0);
        QVERIFY(!firstBox.isNull());
        image->slot_MouseClick(firstBox);
        QCOMPARE(image->standLaneNumberList, QList<int>{0});
        const int ladderBands = image->bandLinesList->at(0).size();
        QVERIFY(ladderBands >= 3);
        QCOMPARE(image->mwSlopeList.size(), qMin(ladderBands, 10) - 1);
        const QString piecewise = firstMolecularWeight(image, 1);
        QVERIFY(!piecewise.isEmpty() && piecewise != "Inapplicable");

        namedChild<QRadioButton>(&workspace, "radioButton_LogLinerFit")->click();
        QCOMPARE(image->curveType, int(LogLinerFit));
        QCOMPARE(image->mwSlopeList.size(), 1);
        const QString linear = firstMolecularWeight(image, 1);
        QVERIFY(linear != piecewise && linear != "Inapplicable");
        namedChild<QRadioButton>(&workspace, "radioButton_LogPiecewiseLiner")->click();
        QCOMPARE(firstMolecularWeight(image, 1), piecewise);

        // A ladder of five values made current through Choose.
        const StandardInfo five("Five", Protein, KDa, "250.00,150.00,100.00,75.00,50.00", false, false);
        QVERIFY(CI_MainControl::instance()->standardInfoDB->insertStandard(five));
        whenModal<StandardManageDialog>([](StandardManageDialog* dialog) {
            auto* table = namedChild<QTableWidget>(dialog, "tableWidget_Standard");
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, 0)->text() == "Five")
                    table->selectRow(row);
            namedChild<QPushButton>(dialog, "pushButton_OK")->click();
        });
        namedChild<QPushButton>(&workspace, "pushButton_Choose")->click();
        QCOMPARE(standardName->text(), QString("Five"));
        QCOMPARE(image->mwRfList.size(), qMin(ladderBands, 5));
        QCOMPARE(firstMolecularWeight(image, 0), QString("250.00"));
        QVERIFY(firstMolecularWeight(image, 1) != piecewise);
        Prompter::install(nullptr);
    }

    // While a new gel's detection question is up, before any edit of it:
    // Undo and Redo are off and the status row names the new picture, at a
    // command-line start as after an Import over an edited picture.
    void toolbarAndStatusRowWhileTheDetectionQuestionIsUp_data()
    {
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("command-line start") << true;
        QTest::newRow("Import over an edited picture") << false;
    }

    void toolbarAndStatusRowWhileTheDetectionQuestionIsUp()
    {
        SANDBOXED();
        QFETCH(bool, commandLine);
        auto owned = std::make_unique<WatchingPrompter>();
        WatchingPrompter* prompter = owned.get();
        Prompter::install(std::move(owned));
        QTemporaryDir dir;
        const QString first = writePicture(dir, "first.tif", synth::renderGel(synth::exampleGel(CV_8U)));
        const QString gel = writePicture(dir, "gel.tif", synth::renderGel(synth::exampleGel(CV_16U)));
        CI_MainControl::instance()->setPicPath(commandLine ? gel : QString());
        CI_MainControl::instance()->setImageType(Gel);

        LumivexFrame workspace;
        auto* image = workspace.findChild<Lumivex_ImageFrame*>();
        auto* undo = namedChild<QPushButton>(&workspace, "pushButton_Undo");
        auto* redo = namedChild<QPushButton>(&workspace, "pushButton_Redo");
        auto* name = namedChild<QLabel>(&workspace, "label_imageName");
        if (!commandLine) {
            image->isFirstTickDone = true;
            prompter->answers.enqueue(true); // detect: two undo steps
            QVERIFY(image->loadImage(first, Gel));
            image->undoStack->undo(); // and one redo step
            image->onTimerTick();
            QVERIFY(undo->isEnabled() && redo->isEnabled());
            prompter->answers.enqueue(true); // remove the lanes and bands
            prompter->files.enqueue(gel);
            whenModal<ImportDialog>(
                [](ImportDialog* dialog) { dialog->findChild<QAbstractButton*>("pushButton_ImportGel")->click(); });
        }
        QList<bool> undoOn, redoOn;
        QStringList named;
        prompter->whileAsked = [&] {
            undoOn << undo->isEnabled();
            redoOn << redo->isEnabled();
            named << name->text();
        };
        prompter->answers.enqueue(false); // no detection
        if (commandLine)
            image->onTimerTick();
        else
            image->slot_Import();

        QCOMPARE(prompter->asked.last().text, QString("Whether to execute the automatic detection program?"));
        QCOMPARE(undoOn.last(), false);
        QCOMPARE(redoOn.last(), false);
        QCOMPARE(named.last(), gel);
        QCOMPARE(name->text(), gel);
        Prompter::install(nullptr);
    }
};

QTEST_MAIN(TestLumivexFrame)
#include "tst_lumivexframe.moc"
