#include "chinesetexts.h"
#include "ci_maincontrol.h"
#include "formframe.h"
#include "formrows.h"
#include "mytablewidget.h"
#include "mytablewidgetwidthcopy.h"
#include "patience.h"
#include "scriptedprompter.h"
#include "startup.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QtTest>

namespace {

// The part of a widget its window shows, in the window's coordinates: what
// every parent leaves of it.
QRect shownPart(const QWidget* widget)
{
    QRect shown(widget->mapTo(widget->window(), QPoint()), widget->size());
    for (const QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        shown &= QRect(p->mapTo(p->window(), QPoint()), p->size());
    return shown;
}

} // namespace

// The result form: the lane list's layout and scrolling, its tables and
// labels, copying table cells, and the close button.
class TestFormFrame : public QObject
{
    Q_OBJECT

private:
    ScriptedPrompter* m_prompter = nullptr;

    // Lanes of the given numbers of rows in a shown and active form, more
    // rows than the panel shows.
    static void showLanes(FormFrame& form, const QList<int>& counts)
    {
        form.layoutLaneTables(counts, true);
        for (int lane = 0; lane < counts.size(); ++lane) {
            LaneTableInput in;
            in.laneIndex = lane;
            for (int band = 0; band < counts.at(lane); ++band) {
                in.volumes << 100;
                in.centreYs << band;
            }
            in.laneBottom = 100;
            form.laneTables().at(lane)->appendLaneRows(laneTableRows(in));
        }
        form.resize(900, 320);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form, patienceMs()));
    }

    // One turn of the wheel over a widget: delta -120 a notch down.
    static void turnWheel(QWidget* over, int delta)
    {
        const QPoint at = over->rect().center();
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    }

private slots:
    void init()
    {
        m_prompter = ScriptedPrompter::install();
    }

    void laneListLayoutAndButtons()
    {
        FormFrame form;
        auto* list = form.findChild<QListWidget*>("listWidget_LBForm");
        auto* csv = form.findChild<QPushButton*>("pushButton_CSV");
        auto* tabs = form.findChild<QTabWidget*>("tabWidget_Form");
        QVERIFY(csv->isHidden());
        fillTwoLanes(form);
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(0)->sizeHint().height(), 0);
        QCOMPARE(list->item(1)->sizeHint().height(), 90);
        QCOMPARE(list->item(3)->sizeHint().height(), 60);
        // The titles stand above the list, the tables show rows only.
        auto* titles = form.findChild<MyTableWidget*>("tableWidget_LaneTitles");
        QVERIFY(titles->isVisibleTo(&form));
        QCOMPARE(titles->horizontalHeaderItem(2)->text(), QString("Mol. weight"));
        QVERIFY(form.laneTables().at(0)->horizontalHeader()->isHidden());
        QVERIFY(form.laneTables().at(1)->horizontalHeader()->isHidden());
        QCOMPARE(form.laneTables().at(0)->rowHeight(0), 30);
        form.updateExportButtons();
        QVERIFY(!csv->isHidden());
        tabs->setCurrentIndex(1);
        QVERIFY(csv->isHidden());
        form.showManualRows({ manualRow({ "1", "N1", "Normal" }) }, true);
        form.updateExportButtons();
        QVERIFY(!csv->isHidden());
        // A refresh with other lanes keeps no rows, labels or heights of the last one.
        form.layoutLaneTables({ 1, 4, 0 }, true);
        QCOMPARE(list->count(), 6);
        QCOMPARE(form.laneTables().size(), 3);
        QCOMPARE(form.laneTables().at(0)->rowCount(), 0);
        QCOMPARE(list->item(1)->sizeHint().height(), 30);
        QCOMPARE(list->item(3)->sizeHint().height(), 120);
        QCOMPARE(list->item(5)->sizeHint().height(), 0);
        QVERIFY(form.laneTables().at(2)->horizontalHeader()->isHidden());
        QCOMPARE(qobject_cast<QLabel*>(list->itemWidget(list->item(4)))->text(), QString("Lane3"));
        form.layoutLaneTables({ 2 }, true);
        QVERIFY(qobject_cast<QLabel*>(list->itemWidget(list->item(0)))->styleSheet().contains("#BADDE1"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(form.laneTables().at(0)->laneIndex, 0);
        tabs->setCurrentIndex(0);
        form.layoutLaneTables({}, false);
        form.updateExportButtons();
        QVERIFY(csv->isHidden());
        QVERIFY(!list->isVisibleTo(&form));
        QVERIFY(!titles->isVisibleTo(&form));
    }

    // 57 rows in three lanes, more than the panel shows: the wheel over a
    // table, PageDown and the scroll bar's arrow each move the rows, and the
    // column titles stay in view above them, each over its own column.
    void laneRowsScrollUnderTheirTitles_data()
    {
        QTest::addColumn<int>("theme"); // -1: no style sheet
        QTest::addColumn<QString>("way");
        for (int theme : { -1, 0, 1 }) {
            for (const char* way : { "wheel", "PageDown", "arrow" })
                QTest::newRow(qPrintable(QStringLiteral("%1, theme %2").arg(way).arg(theme))) << theme << way;
        }
    }

    void laneRowsScrollUnderTheirTitles()
    {
        QFETCH(int, theme);
        QFETCH(QString, way);
        const QString previousSheet = qApp->styleSheet();
        qApp->setStyleSheet(theme < 0 ? QString() : themeStyleSheet(theme));
        FormFrame form;
        const QList<int> counts = { 20, 20, 17 };
        showLanes(form, counts);
        auto* list = form.findChild<QListWidget*>("listWidget_LBForm");
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);

        // Into the middle of the second lane's rows, by the way the user chose.
        MyTableWidget* second = form.laneTables().at(1);
        for (int step = 0; step < 60 && bar->value() < bar->maximum(); ++step) {
            const int before = bar->value();
            QWidget* cells = shownPart(second->viewport()).isEmpty() ? form.laneTables().at(0)->viewport()
                                                                      : second->viewport();
            const QPoint at = cells->mapFrom(&form, shownPart(cells).center());
            if (way == "wheel") {
                QWheelEvent wheel(at, cells->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(cells, &wheel);
            } else if (way == "PageDown") {
                if (step == 0)
                    QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, at);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            } else {
                QStyleOptionSlider option;
                option.initFrom(bar);
                option.orientation = Qt::Vertical;
                option.minimum = bar->minimum();
                option.maximum = bar->maximum();
                option.sliderPosition = option.sliderValue = bar->value();
                option.singleStep = bar->singleStep();
                option.pageStep = bar->pageStep();
                option.subControls = QStyle::SC_All;
                const QRect down =
                    bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
                QVERIFY(!down.isEmpty());
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, down.center());
            }
            QVERIFY2(bar->value() > before, qPrintable(QStringLiteral("step %1 stays at %2").arg(step).arg(before)));
            if (bar->value() > 30 * counts.first() + 100)
                break;
        }
        QVERIFY(bar->value() > 30 * counts.first() + 100);

        // One set of titles is wholly in view, its columns over the rows' columns.
        QHeaderView* titles = nullptr;
        for (QHeaderView* header : form.findChildren<QHeaderView*>()) {
            if (header->orientation() == Qt::Horizontal && header->isVisible()
                && shownPart(header) == QRect(header->mapTo(header->window(), QPoint()), header->size())
                && header->model()->headerData(6, Qt::Horizontal).toString() == "Quantity")
                titles = header;
        }
        QVERIFY(titles);
        QVERIFY(titles->height() >= 30);
        QHeaderView* rows = second->horizontalHeader();
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(titles->model()->headerData(c, Qt::Horizontal).toString(),
                     rows->model()->headerData(c, Qt::Horizontal).toString());
            const QPoint title = titles->mapTo(&form, QPoint(titles->sectionViewportPosition(c), 0));
            const QPoint column = second->viewport()->mapTo(&form, QPoint(second->columnViewportPosition(c), 0));
            QCOMPARE(title.x(), column.x());
            QCOMPARE(titles->sectionSize(c), second->columnWidth(c));
        }
        qApp->setStyleSheet(previousSheet);
    }

    // Wheel down into a lane's rows and click one of them: the rows stay
    // where they are, and the clicked row is current, selected and wholly in
    // view. A row the edge cuts moves just into view; Down from the last row
    // shown brings the next one into view.
    void clickedRowStaysInView_data()
    {
        QTest::addColumn<int>("lane");
        QTest::addColumn<QString>("row"); // of the lane's rows shown
        for (int lane : { 0, 3 }) {
            for (const char* row : { "top", "middle", "last", "cut at the top", "cut at the bottom" })
                QTest::newRow(qPrintable(QStringLiteral("lane %1, %2").arg(lane + 1).arg(row))) << lane << row;
        }
    }

    void clickedRowStaysInView()
    {
        QFETCH(int, lane);
        QFETCH(QString, row);
        FormFrame form;
        showLanes(form, { 20, 20, 20, 20 });
        auto* list = form.findChild<QListWidget*>("listWidget_LBForm");
        QScrollBar* bar = list->verticalScrollBar();
        MyTableWidget* table = form.laneTables().at(lane);
        const auto rowTop = [&](int r) {
            return table->viewport()->mapTo(list->viewport(), QPoint(0, table->rowViewportPosition(r))).y();
        };
        const auto wholeInView = [&](int r) { return rowTop(r) >= 0 && rowTop(r) + 30 <= list->viewport()->height(); };

        // Down until the lane's first seven rows are above the view.
        for (int step = 0; step < 40 && rowTop(0) > -7 * 30; ++step) {
            QWidget* under = list->viewport()->childAt(list->viewport()->rect().center());
            turnWheel(under ? under : list->viewport(), -120);
        }
        QVERIFY(rowTop(0) <= -7 * 30);
        const bool cut = row.startsWith("cut");
        if (cut)
            turnWheel(table->viewport(), -20); // half a row
        QList<int> whole;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (wholeInView(r))
                whole << r;
        }
        QVERIFY(whole.size() >= 3);
        const QMap<QString, int> rows = { { "top", whole.first() }, { "middle", whole.at(whole.size() / 2) },
                                          { "last", whole.last() }, { "cut at the top", whole.first() - 1 },
                                          { "cut at the bottom", whole.last() + 1 } };
        const int clicked = rows.value(row);
        // The part of the row in view, in the row's own height.
        const int shownFrom = qMax(0, -rowTop(clicked));
        const int shownTo = qMin(30, list->viewport()->height() - rowTop(clicked));
        QVERIFY(shownTo - shownFrom > 0);
        QCOMPARE(shownTo - shownFrom < 30, cut);
        const int before = bar->value();

        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(table->columnViewportPosition(2) + 10,
                                 table->rowViewportPosition(clicked) + (shownFrom + shownTo) / 2));
        QVERIFY(table->hasFocus());
        QCOMPARE(table->currentRow(), clicked);
        QVERIFY(table->item(clicked, 2)->isSelected());
        QVERIFY(wholeInView(clicked));
        // A cut row moves by the part the edge hid; a whole row not at all.
        QCOMPARE(qAbs(bar->value() - before), 30 - (shownTo - shownFrom));

        if (row == "last") {
            const int hidden = rowTop(clicked + 1) + 30 - list->viewport()->height();
            QVERIFY(hidden > 0);
            QTest::keyClick(table, Qt::Key_Down);
            QCOMPARE(table->currentRow(), clicked + 1);
            QVERIFY(wholeInView(clicked + 1));
            QCOMPARE(bar->value(), before + hidden);
        }
    }

    // Without a quantity curve Abs Quant reads "Inapplicable": the column
    // shows it and its title whole, in the theme's font, in either language.
    void absQuantShowsItsTextWhole_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }

    void absQuantShowsItsTextWhole()
    {
        QFETCH(bool, chinese);
        const QString previousSheet = qApp->styleSheet();
        qApp->setStyleSheet(themeStyleSheet(0));
        const auto restore = qScopeGuard([&] { qApp->setStyleSheet(previousSheet); });
        const ChineseTexts texts(chinese);
        FormFrame form;
        const QString inapplicable = QCoreApplication::translate("FormFrame", "Inapplicable");
        QCOMPARE(inapplicable, chinese ? QString::fromUtf8("不适用") : QString("Inapplicable"));
        form.showManualRows({ manualRow({ "1", "N1", "Normal", "100.00", "10.00", "4.00", "2.00", inapplicable,
                                          "Inapplicable" }) },
                            true);
        form.findChild<QTabWidget*>("tabWidget_Form")->setCurrentIndex(1);
        form.resize(900, 200);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, patienceMs()));
        auto* table = form.findChild<MyTableWidgetWidthCopy*>("tableWidget_MForm");
        QCOMPARE(table->horizontalHeaderItem(7)->text(),
                 chinese ? QString::fromUtf8("绝对定量") : QString("Abs Quant"));
        // What the cells need, as the view sizes a column to its contents.
        const int needed = static_cast<QAbstractItemView*>(table)->sizeHintForColumn(7);
        QVERIFY2(needed <= table->columnWidth(7),
                 qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(table->columnWidth(7))));
        QVERIFY(table->horizontalHeader()->sectionSizeHint(7) <= table->columnWidth(7));
        QVERIFY(table->columnWidth(7) >= 80);
    }

    void laneTableColumns()
    {
        MyTableWidget table;
        QHeaderView* header = table.horizontalHeader();
        QCOMPARE(table.columnCount(), 7);
        QCOMPARE(table.columnWidth(0), 80);
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(header->sectionResizeMode(1), QHeaderView::ResizeToContents);
        for (int c = 2; c < 7; ++c)
            QCOMPARE(header->sectionResizeMode(c), QHeaderView::Stretch);
        QCOMPARE(header->minimumHeight(), 30);
        QCOMPARE(header->maximumHeight(), 30);
        QVERIFY(table.verticalHeader()->isHidden());
        QCOMPARE(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // The lane labels follow the theme; an unknown theme leaves them plain.
    void laneLabelsFollowTheTheme_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("background");
        QTest::newRow("blue") << 0 << "#BADDE1";
        QTest::newRow("green") << 1 << "#BAE1D1";
        QTest::newRow("unknown") << 7 << "";
    }

    void laneLabelsFollowTheTheme()
    {
        QFETCH(int, theme);
        QFETCH(QString, background);
        const int previous = CI_MainControl::instance()->getThemeID();
        CI_MainControl::instance()->setThemeID(theme);
        FormFrame form;
        form.layoutLaneTables({ 1 }, true);
        CI_MainControl::instance()->setThemeID(previous);
        auto* list = form.findChild<QListWidget*>("listWidget_LBForm");
        const QString style = qobject_cast<QLabel*>(list->itemWidget(list->item(0)))->styleSheet();
        QCOMPARE(style.isEmpty(), background.isEmpty());
        QVERIFY(style.contains(background));
    }

    void copyAsTabSeparatedText()
    {
        MyTableWidgetWidthCopy table;
        table.setRowCount(2);
        table.setColumnCount(3);
        const char* texts[2][3] = { { "a", "b", "x" }, { "c", "d", "y" } };
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                table.setItem(r, c, new QTableWidgetItem(texts[r][c]));
        table.setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
        QTest::keySequence(&table, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("a\tb\t\nc\td\t"));

        MyTableWidget lane;
        lane.appendLaneRows({ textCells({ "Lane 1", "1", "Inapplicable", "100", "100.00", "0.5000", "Inapplicable" }) });
        lane.setRangeSelected(QTableWidgetSelectionRange(0, 3, 0, 3), true);
        QTest::ignoreMessage(QtDebugMsg, "触发复制");
        QVERIFY(QMetaObject::invokeMethod(&lane, "copySelectedCells"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("100\t"));
    }

    // The image frame's answers for the report are checked where they are
    // used, in the report itself.
    void closeButtonAsksToClose()
    {
        FormFrame form;
        QSignalSpy closed(&form, &FormFrame::sig_FrameClose);
        QTest::mouseClick(form.findChild<QPushButton*>("pushButton_Close"), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
    }
};

QTEST_MAIN(TestFormFrame)
#include "tst_formframe.moc"
