/*
 * Builds a tab widget with five pages and checks its bar from outside: geometry, hover state, text
 * colours and picture paths. Mouse, enter and leave events go straight to the bar through
 * sendEvent, which returns only after the handlers have run, so the next line can read the hover
 * fields at once. The colour test sets hoverIndex by hand and runs once per row of its data table.
 * Tests that need a bar build a fresh one under a window on the stack, so no hover state passes
 * between them.
 */
#include "mytabwidget.h"
#include "patience.h"
#include "tabbar.h"

#include <QtTest>

// The themed tab bar: fixed tab size, hover tracking and the text colours.
class TestTabBar : public QObject
{
    Q_OBJECT

    static MyTabWidget* fiveTabs(QWidget* parent)
    {
        // The parent window owns the tabs and deletes them when it goes out of scope at the end of
        // the test.
        auto* tabs = new MyTabWidget(parent);
        for (const char* text : {"Image Process", "Lane And Band", "Quantify Analy", "Mol.W Analy", "Manual Analy"})
            tabs->addTab(new QWidget, QString::fromLatin1(text));
        return tabs;
    }

    // Gives null if the widget's bar is of another class; the geometry test checks for that.
    static TabBar* barOf(MyTabWidget* tabs)
    {
        return qobject_cast<TabBar*>(tabs->tabBar());
    }

private slots:
    void tabsAreFixedSizeOnTheLeft()
    {
        QWidget window;
        MyTabWidget* tabs = fiveTabs(&window);
        window.resize(400, 600);
        tabs->resize(400, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, patienceMs()));

        TabBar* bar = barOf(tabs);
        QVERIFY(bar);
        QCOMPARE(tabs->tabPosition(), QTabWidget::West);
        // Five tabs of 88 make 440, which fits in the window height of 600.
        QCOMPARE(bar->sizeHint().height(), 440);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(bar->tabRect(i).size(), QSize(110, 88));
            // Tabs follow each other without gaps: tab 4 starts at 4 * 88 = 352 and ends at 440.
            QCOMPARE(bar->tabRect(i).top(), i * 88);
        }
        // Painting every state must not trip over missing pictures.
        QVERIFY(!tabs->grab().isNull());
    }

    void hoverFollowsTheMouseInsideTheBar()
    {
        QWidget window;
        MyTabWidget* tabs = fiveTabs(&window);
        TabBar* bar = barOf(tabs);
        window.show();

        // Height 100 lies within tab 1, yet a move that comes before any Enter must leave the
        // index at -1.
        QMouseEvent moveOutside(QEvent::MouseMove, QPointF(10, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &moveOutside);
        QCOMPARE(bar->hoverIndex, -1);

        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(bar, &enter);
        // 100.4 / 88 is about 1.14, so the fractional position falls in tab 1.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 100.4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        QCOMPARE(bar->hoverIndex, 1);
        // 352 is exactly 4 * 88: a point on the border belongs to the tab that starts there.
        QMouseEvent lower(QEvent::MouseMove, QPointF(10, 352), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &lower);
        QCOMPARE(bar->hoverIndex, 4);
        QVERIFY(!bar->grab().isNull());

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(bar, &leave);
        QCOMPARE(bar->hoverIndex, -1);
        QVERIFY(!bar->hovered);
    }

    void textColours_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("hover");
        QTest::addColumn<bool>("barEnabled");
        QTest::addColumn<bool>("tabEnabled");
        QTest::addColumn<QString>("colour"); // empty: the palette's text colour
        // Tab 0 is current throughout.
        QTest::newRow("current, blue") << 0 << 0 << -1 << true << true << "#006db7";
        QTest::newRow("current, green") << 1 << 0 << -1 << true << true << "#1e7b46";
        // Theme 2 has no colour of its own, so the expected value comes from the bar's palette.
        QTest::newRow("current, other theme") << 2 << 0 << -1 << true << true << "";
        QTest::newRow("hovered, blue") << 0 << 2 << 2 << true << true << "#006db7";
        // The mouse is over tab 3, so tab 2 must not take the highlight.
        QTest::newRow("plain tab") << 0 << 2 << 3 << true << true << "#333333";
        QTest::newRow("hovered but disabled tab") << 1 << 2 << 2 << true << false << "#333333";
        // A disabled bar wins over the current tab's theme colour.
        QTest::newRow("bar disabled, current") << 0 << 0 << -1 << false << true << "#777777";
        QTest::newRow("bar disabled, plain") << 1 << 3 << -1 << false << true << "#777777";
    }

    void textColours()
    {
        QFETCH(int, theme);
        QFETCH(int, tab);
        QFETCH(int, hover);
        QFETCH(bool, barEnabled);
        QFETCH(bool, tabEnabled);
        QFETCH(QString, colour);
        QWidget window;
        MyTabWidget* tabs = fiveTabs(&window);
        TabBar* bar = barOf(tabs);
        tabs->setTabEnabled(tab, tabEnabled);
        bar->setEnabled(barEnabled);
        // Set after the enabled states, and directly, so the colour depends on this row's values
        // and not on mouse events.
        bar->hoverIndex = hover;
        const QColor expected = colour.isEmpty() ? bar->palette().color(QPalette::Text) : QColor(colour);
        QCOMPARE(bar->tabTextColor(tab, theme), expected);
    }

    void hoverPictures()
    {
        QCOMPARE(TabBar::hoverPicturePath(0, 0), QStringLiteral(":/Images/blue/imageprocess_blue_hover.png"));
        QCOMPARE(TabBar::hoverPicturePath(3, 1), QStringLiteral(":/Images/green/analyze_green_hover.png"));
        // Theme 7 gets the green picture just as theme 1 does.
        QCOMPARE(TabBar::hoverPicturePath(4, 7), QStringLiteral(":/Images/green/manual_green_hover.png"));
        // Index 5 is one past the last tab and must give an empty path.
        QVERIFY(TabBar::hoverPicturePath(5, 0).isEmpty());
    }
};

QTEST_MAIN(TestTabBar)
#include "tst_tabbar.moc"
