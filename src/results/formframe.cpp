/*
 * Turns curve data, band lines and quantify rectangles into table rows, then writes those rows out
 * as CSV, Excel or PDF. The curve setters only store numbers, so they must run before the fill
 * methods, which lay out the tables and leave the calculations to helpers. Exports read their
 * texts back from the table cells, so a file holds what the tables show. For the PDF the frame
 * asks for pictures by signal, and the slot_recvice* slots keep the answers in members that
 * savePdf reads after its requests. An event filter makes the stacked lane tables scroll as one.
 */
#include "formframe.h"
#include "ui_formframe.h"

#include "busycursor.h"
#include "ci_maincontrol.h"
#include "filenamecodec.h"
#include "filesaving.h"
#include "globalproperties.h"
#include "mytablewidget.h"
#include "mytablewidgetwidthcopy.h"
#include "pdfexportdialog.h"
#include "pdfreport.h"
#include "prompter.h"
#include "resultexport.h"
#include "graphicsbandlineitem.h"
#include "graphicsquantifyrectitem.h"
#include "resultitems.h"
#include "resulttable.h"

#include <QDateTime>
#include <algorithm>
#include <memory>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidgetItem>
#include <QScrollBar>
#include <QSet>
#include <QUrl>

FormFrame::FormFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::FormFrame)
{
    // Creates the widgets that init() works on, so it comes first. It also connects the
    // on_<object>_<signal> slots by their names: renaming a widget or such a slot silently breaks
    // the link.
    ui->setupUi(this);
    init();
}

FormFrame::~FormFrame()
{
    // Frees only the struct of pointers; the widgets are children of this frame and go with it.
    delete ui;
}

void FormFrame::init()
{
    showLBFormNoData(true);
    showMFormNoData(true);
    // Both empty flags start out true, so this hides the three export buttons.
    updateExportButtons();
    ui->pushButton_CSV->setToolTip(tr("Export to CSV file"));
    ui->pushButton_Xlsx->setToolTip(tr("Export to Excel"));
    ui->pushButton_PDF->setToolTip(tr("Export to Pdf"));

    // The lane tables show rows only; their titles stand above the list, out
    // of its scrolling, and the list scrolls the rows of every table.
    ui->tableWidget_LaneTitles->setFixedHeight(30);
    QListWidget* list = ui->listWidget_LBForm;
    // The list's own step is its first item's height, and that item (a
    // lane's label) takes no room: a step is one row.
    list->verticalScrollBar()->setSingleStep(30);
    // A lane table is an item of the list taller than the list: scrolling
    // the whole of it into view when it takes focus would carry the clicked
    // row away. The list follows the table's current row instead.
    list->setAutoScroll(false);
    // Page keys reach the list itself, while wheel and resize events reach its viewport, so
    // eventFilter has to watch both.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);

    QTableWidget* table = ui->tableWidget_MForm;
    table->verticalHeader()->setHidden(true);
    table->horizontalHeader()->setMinimumHeight(30);
    table->horizontalHeader()->setMaximumHeight(30);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setRowCount(0);
    table->setColumnCount(9);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One width per column in the order of manualTitles(); AbsQuantWidth has to stay at index
    // AbsQuantColumn (7). The last width is only a start, as the last section stretches.
    const int widths[] = { 80, 50, 80, 110, 90, 100, 80, AbsQuantWidth, 100 };
    for (int c = 0; c < 9; ++c)
        table->setColumnWidth(c, widths[c]);
    // Comes after setColumnCount, because labels are only set on columns that exist.
    setManualTitles();
}

// Heads the lane rows in the CSV and Excel files. The PDF takes its titles from the header items
// of the first lane table instead.
QStringList FormFrame::laneTitles() const
{
    return { tr("Lane"), tr("Number"), tr("Mol. weight"), tr("Raw vol."), tr("%Raw vol."), tr("Rf"), tr("Quantity") };
}

QStringList FormFrame::manualTitles() const
{
    return { tr("Number"), tr("Mark"), tr("Type"), tr("Total"), tr("Signal"),
             tr("Area"), tr("Bkgnd"), tr("Abs Quant"), tr("Rel Quant") };
}

void FormFrame::setManualTitles()
{
    ui->tableWidget_MForm->setHorizontalHeaderLabels(manualTitles());
    fitAbsQuantColumn();
}

void FormFrame::fitAbsQuantColumn()
{
    // Without a quantity curve the column reads "Inapplicable", longer than
    // its numbers; it shows whole in the font the style sheet gives.
    MyTableWidgetWidthCopy* table = ui->tableWidget_MForm;
    // Before the first show the style sheet's font may not be applied yet, and the text would be
    // measured in the wrong one.
    table->ensurePolished();
    const int title = table->horizontalHeader()->sectionSizeHint(AbsQuantColumn);
    // The widest of the three wins: with a title of 70 and a text of 95 the column gets 95, with
    // both under 80 it stays at 80.
    const int width = std::max({ AbsQuantWidth, title, table->columnWidthFor(tr("Inapplicable")) });
    table->setColumnWidth(AbsQuantColumn, width);
}

// Stores the values for the next fillLaneAndBandForm; lane tables already filled keep their
// numbers until then.
void FormFrame::setMWCurveData(QList<double> slopes, QList<double> intercepts, bool hasCurve, QList<int> standLanes,
                               QList<double> rfList, int curveType)
{
    m_mwSlopeList = slopes;
    m_mwInterceptList = intercepts;
    m_hasMWCurve = hasCurve;
    m_standLaneList = standLanes;
    m_mwRfList = rfList;
    m_curveType = curveType;
}

// Used by the next fillManualForm only; rows already shown do not change.
void FormFrame::setQuantityCurveFit(double slope, double intercept, bool hasCurve)
{
    m_quantitySlope = slope;
    m_quantityIntercept = intercept;
    m_hasQuantityCurve = hasCurve;
}

// Works in three steps: lay out one empty table per lane, find the volume of the reference band,
// then let each table fill itself against that volume. The three list pointers may be null and
// then count as empty.
void FormFrame::fillLaneAndBandForm(cv::Mat image, QList<QGraphicsItem*> lanes, QList<QGraphicsItem*> bandLines,
                                    QList<QList<GraphicsBandLineItem*>>* upper,
                                    QList<QList<GraphicsBandLineItem*>>* centre,
                                    QList<QList<GraphicsBandLineItem*>>* lower, double refQuantity)
{
    const QList<QList<GraphicsBandLineItem*>> none;
    // Lanes added after the last band detection have no band lists: they
    // count as lanes without bands.
    const QList<QList<GraphicsBandLineItem*>>& ups = upper ? *upper : none;
    const QList<QList<GraphicsBandLineItem*>>& centres = centre ? *centre : none;
    const QList<QList<GraphicsBandLineItem*>>& lows = lower ? *lower : none;
    const bool hasBands = !bandLines.isEmpty();

    QList<int> bandCounts;
    for (int i = 0; i < lanes.size(); ++i)
        bandCounts.append(hasBands ? ups.value(i).size() : 0);
    // Lanes without any band still count as data: their tables are laid out with no rows, and the
    // method stops there.
    layoutLaneTables(bandCounts, !lanes.isEmpty() || hasBands);
    if (!hasBands)
        return;

    // The reference is the first centre line with hasRMark, searched lane by lane and band by
    // band; later marks are ignored. The volume stays 0 when no band is marked or the marked one
    // lacks an upper or lower line.
    qint64 refVolume = 0;
    bool refFound = false;
    for (int i = 0; i < lanes.size() && i < centres.size() && !refFound; ++i) {
        const QList<GraphicsBandLineItem*>& lane = centres.at(i);
        for (int j = 0; j < lane.size() && !refFound; ++j) {
            if (!lane.at(j)->hasRMark)
                continue;
            refFound = true;
            // value(i) gives an empty list for a lane without lists, so the test fails and the
            // at(i) calls below are not reached.
            if (j < ups.value(i).size() && j < lows.value(i).size())
                refVolume = bandVolumes(image, laneGeometry(lanes.at(i)), ups.at(i).mid(j, 1), lows.at(i).mid(j, 1))
                                .value(0);
        }
    }

    // With bands there are as many tables as lanes, so the second bound keeps lanes.at(i) in range
    // too. With 5 lanes and band lists for 3, the last two tables stay empty.
    for (int i = 0; i < ups.size() && i < m_laneTables.size(); ++i) {
        const bool isStandardLane = m_standLaneList.contains(i);
        // Last in the order of the list, not the highest index: with {4, 1} lane 1 is the last
        // standard lane.
        const bool isLastStandardLane = !m_standLaneList.isEmpty() && m_standLaneList.last() == i;
        MyTableWidget* table = m_laneTables.at(i);
        table->laneIndex = i;
        table->fillLaneTable(image, lanes.at(i), ups.at(i), centres.value(i), lows.value(i), refVolume,
                             m_mwSlopeList, m_mwInterceptList, m_hasMWCurve, isStandardLane, isLastStandardLane,
                             refQuantity, m_mwRfList, m_curveType);
    }
}

void FormFrame::fillManualForm(QGraphicsItem* imageItem, cv::Mat image, QList<QGraphicsItem*> rects,
                               double cbQuantity, int bckId, QString unit)
{
    Q_UNUSED(unit)
    QList<GraphicsQuantifyRectItem*> listed;
    // listed receives the rectangles behind the inputs. Rows, inputs and listed go by the same
    // index, which the write-back below depends on.
    const QList<QuantifyRectInput> inputs = quantifyInputs(imageItem, image, rects, &listed);
    const QList<ManualFormRow> rows =
        manualFormRows(inputs, cbQuantity, bckId, m_quantitySlope, m_quantityIntercept, m_hasQuantityCurve);
    // Whether there is data depends on the rectangles, not the rows: if every rectangle is off the
    // picture, an empty table shows rather than the no-data label.
    showManualRows(rows, !rects.isEmpty());
    for (int i = 0; i < rows.size(); ++i) {
        // Rows without setsQuantity leave the quantity of their rectangle as it was.
        if (rows.at(i).setsQuantity)
            listed.at(i)->quantity = rows.at(i).quantity;
    }
    // A rectangle off the picture is not measured, so it has no quantity
    // either: one left from where it stood would stay after its move is undone.
    const QSet<GraphicsQuantifyRectItem*> measured(listed.begin(), listed.end());
    for (QGraphicsItem* item : rects) {
        // The scene hands over plain items, so the type is checked before the cast; other kinds of
        // item are skipped.
        auto* rect = item->type() == GraphicsQuantifyRectItem::Type ? static_cast<GraphicsQuantifyRectItem*>(item)
                                                                     : nullptr;
        // Standard rectangles keep their quantity even when they were not measured.
        if (rect && rect->bandType != Standard && !measured.contains(rect))
            rect->quantity = 0;
    }
}

// Keeps two lists in step: lane i has its table at m_laneTables[i], its label item at
// m_listItems[2 * i] and its table item at m_listItems[2 * i + 1]. Lane 2, for example, owns items
// 4 and 5. Code that adds or removes a lane must change both lists together.
void FormFrame::layoutLaneTables(const QList<int>& bandCounts, bool hasData)
{
    QListWidget* list = ui->listWidget_LBForm;
    // Without data the count is 0, so the loop below removes every table whatever bandCounts
    // holds.
    const int laneCount = hasData ? bandCounts.size() : 0;
    // The tables are kept from one recomputation to the next and only
    // emptied: making them anew would be most of the cost of a refresh.
    while (m_laneTables.size() > laneCount) {
        // The pointer leaves the list before its item is deleted, so m_laneTables never holds a
        // destroyed table.
        m_laneTables.removeLast();
        delete m_listItems.takeLast(); // the list lets go of the item's widget too
        delete m_listItems.takeLast();
    }
    showLBFormNoData(!hasData);
    // updateExportButtons() reads this flag but is not called here; the buttons follow once it
    // runs.
    m_isLBFormEmpty = !hasData;

    // The lane labels take the colour of the current theme.
    QString laneLabelStyle;
    // Any other theme id leaves the style empty, which takes an earlier colour off the labels.
    switch (CI_MainControl::instance()->getThemeID()) {
    case 0:
        laneLabelStyle = QStringLiteral("QLabel{background: #BADDE1; border: 1px solid #333333; border-radius: 5px;}");
        break;
    case 1:
        laneLabelStyle = QStringLiteral("QLabel{background: #BAE1D1; border: 1px solid #333333; border-radius: 5px;}");
        break;
    default:
        break;
    }

    for (int i = 0; i < laneCount; ++i) {
        // Reached only for lanes beyond the tables kept from last time, so filters and connections
        // are installed once per table.
        if (i == m_laneTables.size()) {
            auto* labelItem = new QListWidgetItem(list);
            auto* tableItem = new QListWidgetItem(list);
            m_listItems << labelItem << tableItem;
            list->setItemWidget(labelItem, new QLabel(list));
            auto* table = new MyTableWidget(list);
            table->setFrameShape(QFrame::NoFrame);
            table->horizontalHeader()->hide();
            // Keys go to the table that has the focus, the wheel to the viewport under the
            // pointer, so both are watched.
            table->installEventFilter(this);
            table->viewport()->installEventFilter(this);
            connect(table, &QTableWidget::currentCellChanged, this,
                    [this, table](int row) { keepRowInView(table, row); });
            m_laneTables.append(table);
            list->setItemWidget(tableItem, table);
        }
        // The label rides in a zero-high item: it takes no room in the list.
        // Width 0, not the item's unset width: an invalid size would clear
        // the hint, and 0 lets the list stretch the item across its viewport.
        m_listItems.at(2 * i)->setSizeHint(QSize(0, 0));
        // 30 pixels for each band: 4 bands make an item 120 high, a lane without bands one of
        // height 0.
        m_listItems.at(2 * i + 1)->setSizeHint(QSize(0, 30 * bandCounts.at(i)));
        if (auto* label = qobject_cast<QLabel*>(list->itemWidget(m_listItems.at(2 * i)))) {
            label->setText(tr("Lane") + QString::number(i + 1));
            label->setStyleSheet(laneLabelStyle);
        }
        MyTableWidget* table = m_laneTables.at(i);
        // Drops the old rows but keeps the columns and their titles, which savePdf reads.
        table->setRowCount(0);
        table->laneIndex = i;
    }
}

void FormFrame::showManualRows(const QList<ManualFormRow>& rows, bool hasData)
{
    QTableWidget* table = ui->tableWidget_MForm;
    table->clearContents();
    table->setRowCount(0);
    fitAbsQuantColumn();
    m_isMFormEmpty = !hasData;
    // As with the lane tab, the export buttons are left to updateExportButtons().
    showMFormNoData(m_isMFormEmpty);
    QList<QList<ResultCell>> cells;
    for (const ManualFormRow& row : rows)
        cells.append(row.cells);
    appendResultRows(table, cells);
}

void FormFrame::showLBFormNoData(bool noData)
{
    ui->widget_LaneTitles->setVisible(!noData);
    ui->listWidget_LBForm->setVisible(!noData);
    ui->label_NoLBData->setVisible(noData);
}

void FormFrame::showMFormNoData(bool noData)
{
    ui->tableWidget_MForm->setVisible(!noData);
    ui->label_NoMData->setVisible(noData);
}

// Hides all three first, so an empty tab, or an index other than 0 and 1, ends up without buttons.
void FormFrame::updateExportButtons()
{
    ui->pushButton_CSV->hide();
    ui->pushButton_Xlsx->hide();
    ui->pushButton_PDF->hide();
    const int tab = ui->tabWidget_Form->currentIndex();
    if ((tab == 0 && !m_isLBFormEmpty) || (tab == 1 && !m_isMFormEmpty)) {
        ui->pushButton_CSV->show();
        ui->pushButton_Xlsx->show();
        ui->pushButton_PDF->show();
    }
}

// Runs before savePdf sends its requests, so a picture or name that is not asked for this time is
// blank rather than left over from the last report. The path starts from the main control's and is
// replaced if an answer arrives.
void FormFrame::resetReportData()
{
    m_sceneImage = QImage();
    m_mwCurveImage = QImage();
    m_manualCurveImage = QImage();
    m_standName.clear();
    m_standIndex = -1;
    m_picturePath = CI_MainControl::instance()->getPicPath();
}

// The type is the number sent out with sig_GetCurImage: 0 for the scene, 1 for the molecular
// weight curve, 2 for the manual curve. Other numbers are ignored.
void FormFrame::slot_recviceCurImage(QImage image, int type)
{
    if (type == 0)
        m_sceneImage = image;
    else if (type == 1)
        m_mwCurveImage = image;
    else if (type == 2)
        m_manualCurveImage = image;
}

void FormFrame::slot_recviceMWInfo(QString standName, int standIndex)
{
    m_standName = standName;
    m_standIndex = standIndex;
    qDebug() << "m_standName: " << m_standName << "  " << m_standIndex;
}

// Answers sig_GetPeakImage; the peakImage lambda in savePdf reads both members straight after
// emitting it.
void FormFrame::slot_recvicePeakImage(QImage image, int peakIndex)
{
    m_peakImage = image;
    m_peakIndex = peakIndex;
}

void FormFrame::slot_recvicePicturePath(QString path)
{
    m_picturePath = path;
}

void FormFrame::on_pushButton_Close_clicked()
{
    emit sig_FrameClose();
}

void FormFrame::on_tabWidget_Form_currentChanged(int)
{
    updateExportButtons();
}

// Appends to *rows, so callers pass an empty list. Lane rows follow one another under a single set
// of titles: lanes with 3 and 2 bands give 5 rows. The manual tab returns true even with no rows,
// which gives a file of titles only.
bool FormFrame::currentTable(QStringList* titles, QList<QStringList>* rows) const
{
    const int tab = ui->tabWidget_Form->currentIndex();
    if (tab == 0) {
        if (m_laneTables.isEmpty())
            return false;
        *titles = laneTitles();
        for (const MyTableWidget* table : m_laneTables) {
            for (int r = 0; r < table->rowCount(); ++r)
                rows->append(tableRowTexts(table, r, table->columnCount()));
        }
        return true;
    }
    if (tab == 1) {
        *titles = manualTitles();
        const QTableWidget* table = ui->tableWidget_MForm;
        for (int r = 0; r < table->rowCount(); ++r)
            rows->append(tableRowTexts(table, r, table->columnCount()));
        return true;
    }
    return false;
}

void FormFrame::offerToOpen(const QString& path, const QString& text)
{
    if (!Prompter::instance().askYesNo(this, tr("Tips"), text, QMessageBox::Information))
        return;
    // Without a program for the file nothing would show: say where it is.
    if (!QDesktopServices::openUrl(localFileUrl(path)))
        Prompter::instance().warn(this, tr("Warning"),
                                  tr("The file could not be opened. It was saved to:\n%1")
                                      .arg(QDir::toNativeSeparators(path)));
}

void FormFrame::reportExportFailure(const QString& text, const QString& reason)
{
    Prompter::instance().warn(this, tr("Warning"), reason.isEmpty() ? text : text + QLatin1Char('\n') + reason);
}

bool FormFrame::writeCsvFile(const QString& path, const QString& content, QString* error)
{
    return writeCsvText(path, content, error);
}

void FormFrame::on_pushButton_CSV_clicked()
{
    // Band lines without any lane count as data and show the buttons, yet there is no table to
    // export; stop before asking for a file name.
    if (ui->tabWidget_Form->currentIndex() == 0 && m_laneTables.isEmpty())
        return;
    const QString path = chooseSaveFile(nullptr, tr("Save CSV"), tr("*.csv"));
    if (path.isEmpty())
        return;
    QStringList titles;
    QList<QStringList> rows;
    // The texts are collected only once a path is chosen, so the check for something to export is
    // made again here.
    if (!currentTable(&titles, &rows))
        return;
    QString error;
    // The lambda limits the life of the busy cursor to the writing, so it is gone before either
    // message box opens.
    const bool written = [&] {
        const BusyCursor busy;
        return writeCsvFile(path, csvText(titles, rows), &error);
    }();
    if (!written) {
        reportExportFailure(tr("Export to csv failed."), error);
        return;
    }
    offerToOpen(path, tr("Export to csv success. Do you want to open it?"));
}

// Takes the same steps as the CSV export, with another writer; a change to the checks or their
// order belongs in both.
void FormFrame::on_pushButton_Xlsx_clicked()
{
    if (ui->tabWidget_Form->currentIndex() == 0 && m_laneTables.isEmpty())
        return;
    const QString path = chooseSaveFile(nullptr, tr("Save Xlsx"), tr("*.xlsx"));
    if (path.isEmpty())
        return;
    QStringList titles;
    QList<QStringList> rows;
    if (!currentTable(&titles, &rows))
        return;
    QString error;
    const bool written = [&] {
        const BusyCursor busy;
        return writeXlsxTable(path, titles, rows, &error);
    }();
    if (!written) {
        reportExportFailure(tr("Export to xlsx failed."), error);
        return;
    }
    offerToOpen(path, tr("Export to xlsx success. Do you want to open it?"));
}

void FormFrame::on_pushButton_PDF_clicked()
{
    // One dialog at a time: another click does nothing until the open one is closed.
    if (m_pdfExportDialog)
        return;
    auto* dialog = new PdfExportDialog(this);
    m_pdfExportDialog = dialog;
    // Runs for both ways of closing. deleteLater() is needed because the dialog is still emitting
    // its signal at this point.
    auto forget = [this, dialog] {
        if (m_pdfExportDialog == dialog)
            m_pdfExportDialog = nullptr;
        dialog->deleteLater();
    };
    connect(dialog, &QDialog::rejected, this, forget);
    connect(dialog, &QDialog::accepted, this, forget);
    connect(dialog, &PdfExportDialog::sig_savePdf, this, &FormFrame::preSavePdf);
    dialog->show();
    // The count at the time of opening; savePdf counts the tables again when it writes.
    dialog->setLaneCount(m_laneTables.size());
}

void FormFrame::preSavePdf(QList<int> selectList)
{
    qDebug() << "preSavePdf: " << selectList;
    const QString path = chooseSaveFile(nullptr, tr("Save Pdf"), QStringLiteral("*.pdf"));
    // Cancelling leaves the export dialog open with its choices, since only savePdf accepts it.
    if (path.isEmpty())
        return;
    savePdf(path, selectList);
}

void FormFrame::savePdf(const QString& fileName, QList<int> selectList)
{
    // Gathered and painted under the busy cursor; the questions after it are not.
    auto busy = std::make_unique<BusyCursor>();
    // The order matters: clear the old answers, send the requests, then read the members. The
    // slots must have run by the time each emit returns, so the receivers need direct connections;
    // a queued answer would come too late for this report.
    resetReportData();
    emit sig_GetPicturePath();
    emit sig_GetCurImage(0);
    // selectList is indexed by section, nonzero meaning chosen; value() makes a section missing
    // from a short list count as not chosen.
    const bool mwCurve = selectList.value(ReportMWCurve) != 0;
    const bool manualCurve = selectList.value(ReportManualCurve) != 0;
    // The standard's name and lane head the section whichever curve is chosen.
    if (mwCurve || manualCurve)
        emit sig_GetMWInfo();
    if (mwCurve)
        emit sig_GetCurImage(1);
    if (manualCurve)
        emit sig_GetCurImage(2);

    PdfReportContent content;
    content.exportTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QFileInfo picture(m_picturePath);
    content.pictureName = picture.completeBaseName();
    content.createTime = pictureCreationTime(picture);
    content.sceneImage = m_sceneImage;
    content.mwCurveImage = m_mwCurveImage;
    content.manualCurveImage = m_manualCurveImage;
    content.standName = m_standName;
    content.standIndex = m_standIndex;
    content.hasLaneTables = !m_listItems.isEmpty() && !m_laneTables.isEmpty();
    if (content.hasLaneTables) {
        const MyTableWidget* first = m_laneTables.first();
        // The header is hidden in the lane tables, but its items still hold the titles.
        for (int c = 0; c < first->columnCount(); ++c) {
            const QTableWidgetItem* header = first->horizontalHeaderItem(c);
            content.laneTitles.append(header ? header->text() : QString());
        }
        for (const MyTableWidget* table : m_laneTables) {
            // Every lane's rows are read to the column count of the first table, so they match the
            // titles gathered above.
            for (int r = 0; r < table->rowCount(); ++r)
                content.laneRows.append(tableRowTexts(table, r, content.laneTitles.size()));
        }
    }
    const QTableWidget* manual = ui->tableWidget_MForm;
    for (int c = 0; c < manual->columnCount(); ++c) {
        const QTableWidgetItem* header = manual->horizontalHeaderItem(c);
        content.manualTitles.append(header ? header->text() : QString());
    }
    for (int r = 0; r < manual->rowCount(); ++r)
        content.manualRows.append(tableRowTexts(manual, r, manual->columnCount()));
    content.laneCount = m_laneTables.size();

    const auto peakImage = [this](int lane) {
        // A request nobody answers leaves no picture, not the previous lane's.
        m_peakImage = QImage();
        // Set before the request, so an unanswered one returns an empty picture under the lane
        // that was asked for.
        m_peakIndex = lane;
        emit sig_GetPeakImage(lane);
        return PeakPicture { m_peakImage, m_peakIndex };
    };
    const auto peaksDone = [this] { emit sig_finishPeakImage(); };
    QString error;
    const bool written = writeThroughTemporary(
        fileName,
        [&](const QString& tempPath) { return writePdfReport(tempPath, selectList, content, peakImage, peaksDone); },
        &error);

    // Ends the busy cursor here, before the message boxes below, instead of at the end of the
    // method.
    busy.reset();
    // The dialog may have been closed while the report was painted.
    if (m_pdfExportDialog)
        m_pdfExportDialog->accept();
    if (!written) {
        Prompter::instance().warn(this, tr("Warning"), tr("Failed to save the file.") + QLatin1Char('\n') + error);
        return;
    }
    offerToOpen(fileName, tr("Export to Pdf success. Do you want to open it?"));
}

// Measures the row in the coordinates of the list's viewport and moves the scroll bar by that many
// pixels, so the list has to scroll per pixel. In a viewport 200 high, a 30 high row at 190 ends
// 20 below the edge and the list moves by 20; a row at -10 moves it back by 10.
void FormFrame::keepRowInView(const QTableWidget* table, int row)
{
    // Only a row the user moved to: a refill leaves the view where it is.
    if (row < 0 || !table->hasFocus())
        return;
    QListWidget* list = ui->listWidget_LBForm;
    const int top = table->viewport()->mapTo(list->viewport(), QPoint(0, table->rowViewportPosition(row))).y();
    const int below = top + table->rowHeight(row) - list->viewport()->height();
    QScrollBar* bar = list->verticalScrollBar();
    if (top < 0)
        bar->setValue(bar->value() + top);
    else if (below > 0)
        bar->setValue(bar->value() + qMin(top, below));
}

void FormFrame::alignLaneTitles()
{
    // Over the list's viewport, beside its scroll bar: each title stands
    // over its column of the tables.
    const QListWidget* list = ui->listWidget_LBForm;
    const QRect viewport = list->viewport()->geometry();
    // QRect::right() is left + width - 1, hence the extra 1. A list 500 wide whose viewport spans
    // 1 to 482 gets a right margin of 17.
    ui->horizontalLayout_LaneTitles->setContentsMargins(viewport.left(), 0, list->width() - viewport.right() - 1, 0);
}

bool FormFrame::eventFilter(QObject* watched, QEvent* event)
{
    QListWidget* list = ui->listWidget_LBForm;
    switch (event->type()) {
    case QEvent::Resize:
        // The viewport also resizes when the scroll bar appears or goes, which moves the columns
        // under the titles.
        if (watched == list->viewport())
            alignLaneTitles();
        break;
    case QEvent::Wheel:
        // A lane table shows all its rows: the wheel over it scrolls the list.
        if (watched != list && watched != list->viewport()) {
            // The forwarded event passes through this filter again, now with the list's viewport
            // as its target. The test above lets it through there; without it the call would
            // recurse endlessly.
            QCoreApplication::sendEvent(list->viewport(), event);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // A lane table's own paging would only move its current cell.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            // Handled the same whether the list or a lane table has the focus; other keys go on to
            // the widget itself.
            list->verticalScrollBar()->triggerAction(key == Qt::Key_PageDown ? QAbstractSlider::SliderPageStepAdd
                                                                             : QAbstractSlider::SliderPageStepSub);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void FormFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Covers only the texts from the form file. Lane labels and manual titles are set in code,
        // so they are translated again below.
        ui->retranslateUi(this);
        // Even positions hold the labels: 6 items mean lanes 0 to 2.
        for (int i = 0; 2 * i < m_listItems.size(); ++i) {
            if (auto* label = qobject_cast<QLabel*>(ui->listWidget_LBForm->itemWidget(m_listItems.at(2 * i))))
                label->setText(tr("Lane") + QString::number(i + 1));
        }
        // Also fits the Abs Quant column again, as the translated text may be longer or shorter.
        setManualTitles();
    }
    QFrame::changeEvent(event);
}
