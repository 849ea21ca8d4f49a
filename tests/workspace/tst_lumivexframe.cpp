#include "ci_maincontrol.h"
#include "drawscene.h"
#include "formframe.h"
#include "graphicspixmapitem.h"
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

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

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
        QTRY_VERIFY_WITH_TIMEOUT(image->bandLinesList && image->bandLinesList->size() == 8, patienceMs());
        // The fit stored by the last run reaches the frame half a second after start.
        QTRY_COMPARE_WITH_TIMEOUT(image->curveType, int(LogPiecewiseLiner), patienceMs());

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
};

QTEST_MAIN(TestLumivexFrame)
#include "tst_lumivexframe.moc"
