/*
 * Tests the tab panel Lumivex_FuncsFrame from outside, through its signals and slots and through
 * child widgets looked up by object name. Signals of the five tool panels inside it are fired
 * through the meta-object system and must come out of the tab panel with the same signature and
 * arguments. Other tests switch tabs or call slots and compare recorded signals, enabled states,
 * texts and rendered icons. The test functions build their own panels, but the theme lives in the
 * CI_MainControl singleton, so a test that changes it has to set it back.
 */
#include "ci_maincontrol.h"
#include "colonycountframe.h"
#include "imageprocessframe.h"
#include "laneandbandframe.h"
#include "lumivex_funcsframe.h"
#include "manualmodeframe.h"
#include "mwanalyzetoolframe.h"
#include "quantifytoolframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include "panelwidgets.h"

#include <QtTest>

namespace {

// Stands in for the image frame's signal, which carries the mode as OperateType.
class ModeSource : public QObject
{
    Q_OBJECT
signals:
    void sig_UpdateType(OperateType type);
};

// Test values by parameter type, distinct per position.
QVariant sampleArgument(int type, int position)
{
    // Int and double values grow with the position, 7 and 8 or 2.5 and 3.5 for the first two
    // parameters, so a relay that swaps them is noticed.
    switch (type) {
    case QMetaType::Int:
        return 7 + position;
    case QMetaType::Bool:
        return true;
    case QMetaType::Double:
        return 2.5 + position;
    case QMetaType::QString:
        return QStringLiteral("ug");
    case QMetaType::QFont:
        return QFont(QStringLiteral("Times New Roman"));
    case QMetaType::QColor:
        return QColor(Qt::cyan);
    // An unregistered type gives an invalid QVariant, which the caller reports as a failure. For a
    // registered one the value is copied from the memory of position, so position 1 becomes the
    // enum value 1. This needs a type no larger than an int.
    default:
        // The shared enums travel as their int value.
        return QVariant(type, nullptr).isValid() ? QVariant(type, &position) : QVariant();
    }
}

bool sameArgument(const QVariant& sent, const QVariant& received)
{
    if (sent.userType() != received.userType())
        return false;
    // QVariant's own comparison does not look into custom types without a registered comparator,
    // so enums are compared through their raw int. A custom type of another size counts as
    // different.
    if (sent.userType() >= QMetaType::User)
        return QMetaType::sizeOf(sent.userType()) == int(sizeof(int))
            && *static_cast<const int*>(sent.constData()) == *static_cast<const int*>(received.constData());
    return sent == received;
}

// The tab panel's own signals, not relays.
const QStringList ownSignals{"sig_EnableHead(bool)", "sig_DisableHead()", "sig_ShowMWCheckBox()",
                             "sig_HideMWCheckBox()", "sig_QuantifyToolFrameShow()", "sig_MWAnalyzeToolFrameShow()"};

} // namespace

// The tool tab panel: relays, tab changes, enabling, icons and the state slots.
class TestFuncsFrame : public QObject
{
    Q_OBJECT


    static QTabWidget* tabs(Lumivex_FuncsFrame& panel)
    {
        return namedChild<QTabWidget>(&panel, "tabWidget_Funcs");
    }

    // Records the order of the tab panel's own signals.
    static QStringList* record(Lumivex_FuncsFrame& panel, QObject* context)
    {
        // The log belongs to context and is deleted with it, so the returned pointer is valid only
        // while context lives. Context also ends the connections below; the tests declare it after
        // the panel, so it goes first.
        auto* log = new QStringList;
        connect(context, &QObject::destroyed, [log] { delete log; });
        connect(&panel, &Lumivex_FuncsFrame::sig_HideMWCheckBox, context, [log] { *log << "hide"; });
        connect(&panel, &Lumivex_FuncsFrame::sig_ShowMWCheckBox, context, [log] { *log << "show"; });
        connect(&panel, &Lumivex_FuncsFrame::sig_QuantifyToolFrameShow, context, [log] { *log << "quantify"; });
        // The molecular-weight panel shows the current standard before the tab is announced.
        auto* standard = namedChild<QLineEdit>(&panel, "lineEdit_Standard");
        // The text is read at the moment the signal arrives. A panel that filled in the standard
        // after emitting would log the old text.
        connect(&panel, &Lumivex_FuncsFrame::sig_MWAnalyzeToolFrameShow, context,
                [log, standard] { *log << "mw:" + standard->text(); });
        connect(&panel, &Lumivex_FuncsFrame::sig_EnableHead, context,
                [log](bool zero) { *log << (zero ? "head(true)" : "head(false)"); });
        return log;
    }

    // Renders the tab's icon and the expected file at the same size and compares pixels, since a
    // QIcon does not tell which file it came from. The null check matters: two icons from missing
    // files would both give null images and compare equal.
    static bool iconIs(Lumivex_FuncsFrame& panel, int tab, Lumivex_FuncsFrame::TabIcon kind, int theme)
    {
        const QImage shown = tabs(panel)->tabIcon(tab).pixmap(88, 55).toImage();
        const QImage expected = QIcon(Lumivex_FuncsFrame::tabIconPath(tab, kind, theme)).pixmap(88, 55).toImage();
        return !expected.isNull() && shown == expected;
    }

    // Looks for 5 tabs x 3 kinds x 2 themes = 30 files. Callers skip their icon checks when one is
    // missing.
    static bool iconsPresent()
    {
        for (int tab = 0; tab < 5; ++tab)
            for (auto kind : {Lumivex_FuncsFrame::IconDisabled, Lumivex_FuncsFrame::IconNormal,
                              Lumivex_FuncsFrame::IconPressed})
                for (int theme : {0, 1})
                    if (!QFile::exists(Lumivex_FuncsFrame::tabIconPath(tab, kind, theme)))
                        return false;
        return true;
    }

private slots:
    // The relay test creates values of the shared enums and spies on signals that carry them,
    // which needs types registered under the names used in the signatures. Theme 0 is what the
    // icon checks start from.
    void initTestCase()
    {
        qRegisterMetaType<AlignType>("AlignType");
        qRegisterMetaType<CurveType>("CurveType");
        CI_MainControl::instance()->setThemeID(0);
    }

    // iconsFollowTheTheme() returns early at a failing check and could leave theme 1 in the shared
    // control, so 0 is put back after the last test.
    void cleanupTestCase()
    {
        CI_MainControl::instance()->setThemeID(0);
    }

    // Fires the signals declared by each tool panel with sample arguments and expects one emission
    // of the equally named signal on the tab panel. A second pass looks for relays that nothing
    // fed. A new tool panel signal is covered without a change here.
    void everyPanelSignalIsRelayedOnce()
    {
        Lumivex_FuncsFrame panel;
        QStringList relayed;
        const QList<QObject*> sources{namedChild<ImageProcessFrame>(&panel, "frame_ImageProcess"),
                                      namedChild<LaneAndBandFrame>(&panel, "frame_LaneAndBand"),
                                      namedChild<QuantifyToolFrame>(&panel, "frame_QuantifyTool"),
                                      namedChild<MWAnalyzeToolFrame>(&panel, "frame_MWAnalyzeTool"),
                                      namedChild<ManualModeFrame>(&panel, "frame_ManualMode")};
        for (QObject* source : sources) {
            const QMetaObject* meta = source->metaObject();
            // Starting at methodOffset() leaves out inherited signals such as
            // QObject::destroyed(), which are not the panel's own.
            for (int m = meta->methodOffset(); m < meta->methodCount(); ++m) {
                const QMetaMethod signal = meta->method(m);
                if (signal.methodType() != QMetaMethod::Signal)
                    continue;
                const QByteArray signature = signal.methodSignature();
                // The image panel's enable requests are answered by the tab panel itself.
                if (signature == "sig_EnableFuncs(bool)" || signature == "sig_DisableFuncs()")
                    continue;
                const QString where = QString::fromLatin1(meta->className()) + "::" + signature;
                QVERIFY2(panel.metaObject()->indexOfSignal(signature) >= 0, qPrintable("no relay for " + where));

                // The leading 2 is the code Qt's SIGNAL() macro puts before a signature;
                // QSignalSpy expects it in this string form.
                QSignalSpy spy(&panel, QByteArray("2" + signature).constData());
                QVERIFY2(spy.isValid(), qPrintable(where));
                QVariantList args;
                // Unused entries stay empty and invoke() ignores them. The array sets the limit: a
                // relayed signal may have up to four parameters.
                QGenericArgument generic[4];
                for (int p = 0; p < signal.parameterCount(); ++p) {
                    // The generic arguments only point at their values, so args must hold them
                    // until invoke() has returned.
                    args << sampleArgument(signal.parameterType(p), p);
                    QVERIFY2(args.last().isValid(), qPrintable(where));
                    generic[p] = QGenericArgument(signal.parameterTypes().at(p).constData(), args.last().constData());
                }
                QVERIFY2(signal.invoke(source, Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3]),
                         qPrintable(where));

                QCOMPARE(spy.count(), 1);
                QCOMPARE(spy.at(0).size(), args.size());
                for (int p = 0; p < args.size(); ++p)
                    QVERIFY2(sameArgument(args.at(p), spy.at(0).at(p)), qPrintable(where));
                relayed << QString::fromLatin1(signature);
            }
        }

        // Every relay of the tab panel has a source.
        const QMetaObject* own = panel.metaObject();
        for (int m = own->methodOffset(); m < own->methodCount(); ++m) {
            const QMetaMethod signal = own->method(m);
            const QString signature = QString::fromLatin1(signal.methodSignature());
            if (signal.methodType() != QMetaMethod::Signal || ownSignals.contains(signature))
                continue;
            QVERIFY2(relayed.contains(signature), qPrintable("no source for " + signature));
        }
        // Two of the tool panels declare this signal, and both must reach the one relay.
        QCOMPARE(relayed.count("sig_ClearSceneSelection()"), 2);
    }

    // Checks the state before any slot has been called. The button on the first page is checked
    // separately, because a disabled tab bar does not disable the pages.
    void freshPanelIsDisabled()
    {
        Lumivex_FuncsFrame panel;
        QVERIFY(!tabs(panel)->tabBar()->isEnabled());
        QCOMPARE(tabs(panel)->currentIndex(), 0);
        QCOMPARE(tabs(panel)->count(), 5);
        const QStringList texts{"Image Process", "Lane And Band", "Quantify Analy", "Mol.W Analy", "Manual Analy"};
        for (int tab = 0; tab < 5; ++tab)
            QCOMPARE(tabs(panel)->tabText(tab), texts.at(tab));
        QVERIFY(!namedChild<QPushButton>(&panel, "pushButton_Inverse")->isEnabled());
        if (!iconsPresent())
            QSKIP("the tab icons are not in the resources yet");
        for (int tab = 0; tab < 5; ++tab)
            QVERIFY(iconIs(panel, tab, Lumivex_FuncsFrame::IconDisabled, 0));
    }

    void tabChangeSignals_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        // A new panel already shows tab 0 and setting the same index again emits no change, so
        // this row starts from another tab.
        QTest::newRow("image process") << 4 << 0 << QStringList{"hide"};
        QTest::newRow("lane and band") << 0 << 1 << QStringList{"hide"};
        QTest::newRow("quantify") << 0 << 2 << QStringList{"hide", "quantify"};
        // The order counts: with "hide" after "show" the check box would end up hidden on the one
        // tab that shows it.
        QTest::newRow("molecular weight") << 0 << 3 << QStringList{"hide", "mw:Preset standard", "show"};
        QTest::newRow("manual") << 0 << 4 << QStringList{"hide"};
    }

    void tabChangeSignals()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        Lumivex_FuncsFrame panel;
        QObject context;
        QStringList* log = record(panel, &context);
        panel.slot_EnableFuncs(false);
        panel.slot_UpdateTabFuncs(true);
        tabs(panel)->setCurrentIndex(from);
        // Going to the starting tab may log entries of its own, "hide" for tab 4, so the log is
        // emptied first.
        log->clear();
        tabs(panel)->setCurrentIndex(to);
        QCOMPARE(*log, expected);
    }

    // The flag of slot_EnableFuncs() decides whether the rotation angle is reset: false keeps the
    // 30 set below, true brings it back to 0. Both ways sig_EnableHead carries false.
    void enableFuncsSelectsTheFirstTab()
    {
        Lumivex_FuncsFrame panel;
        QObject context;
        QStringList* log = record(panel, &context);
        QSignalSpy disableHead(&panel, &Lumivex_FuncsFrame::sig_DisableHead);
        auto* angle = namedChild<QSpinBox>(&panel, "spinBox_Angle");

        panel.slot_EnableFuncs(false);
        QVERIFY(tabs(panel)->tabBar()->isEnabled());
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_Inverse")->isEnabled());
        QCOMPARE(*log, (QStringList{"head(false)", "hide"}));

        angle->setValue(30);
        tabs(panel)->setCurrentIndex(4);
        log->clear();
        panel.slot_EnableFuncs(false);
        QCOMPARE(tabs(panel)->currentIndex(), 0);
        // One "hide" more than above: coming from tab 4, the change back to tab 0 adds its own to
        // the one from enabling.
        QCOMPARE(*log, (QStringList{"head(false)", "hide", "hide"}));
        QCOMPARE(angle->value(), 30);

        log->clear();
        panel.slot_EnableFuncs(true);
        QCOMPARE(*log, (QStringList{"head(false)", "hide"}));
        QCOMPARE(angle->value(), 0);

        panel.slot_DisableFuncs();
        QVERIFY(!tabs(panel)->tabBar()->isEnabled());
        QVERIFY(!namedChild<QPushButton>(&panel, "pushButton_Inverse")->isEnabled());
        QCOMPARE(disableHead.count(), 1);
    }

    // Starting a crop shuts the tab bar, but the cancel button has to stay usable as the way out.
    // Each click emits sig_SetCrop once, with true for the start and false for the cancel.
    void cropStartDisablesAndCancelEnables()
    {
        Lumivex_FuncsFrame panel;
        panel.slot_EnableFuncs(true);
        QSignalSpy crop(&panel, &Lumivex_FuncsFrame::sig_SetCrop);
        namedChild<QPushButton>(&panel, "pushButton_Crop")->click();
        QVERIFY(!tabs(panel)->tabBar()->isEnabled());
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_CropCancel")->isEnabled());
        namedChild<QPushButton>(&panel, "pushButton_CropCancel")->click();
        QVERIFY(tabs(panel)->tabBar()->isEnabled());
        QCOMPARE(crop.count(), 2);
        QCOMPARE(crop.at(0).at(0).toBool(), true);
        QCOMPARE(crop.at(1).at(0).toBool(), false);
    }

    // Tabs 1 to 3 depend on slot_UpdateTabFuncs(), tabs 0 and 4 do not. The icons follow: disabled
    // while the tab is off, otherwise pressed for the current tab and normal for the others.
    void analysisTabsFollowUpdateTabFuncs()
    {
        Lumivex_FuncsFrame panel;
        panel.slot_EnableFuncs(true);
        panel.slot_UpdateTabFuncs(true);
        for (int tab = 1; tab <= 3; ++tab)
            QVERIFY(tabs(panel)->isTabEnabled(tab));
        panel.slot_UpdateTabFuncs(false);
        for (int tab = 1; tab <= 3; ++tab)
            QVERIFY(!tabs(panel)->isTabEnabled(tab));
        QVERIFY(tabs(panel)->isTabEnabled(0));
        QVERIFY(tabs(panel)->isTabEnabled(4));

        if (!iconsPresent())
            QSKIP("the tab icons are not in the resources yet");
        QVERIFY(iconIs(panel, 1, Lumivex_FuncsFrame::IconDisabled, 0));
        // Tab changes leave the analysis tabs' disabled icons while they are off.
        tabs(panel)->setCurrentIndex(4);
        QVERIFY(iconIs(panel, 4, Lumivex_FuncsFrame::IconPressed, 0));
        QVERIFY(iconIs(panel, 0, Lumivex_FuncsFrame::IconNormal, 0));
        QVERIFY(iconIs(panel, 2, Lumivex_FuncsFrame::IconDisabled, 0));

        panel.slot_UpdateTabFuncs(true);
        QVERIFY(iconIs(panel, 2, Lumivex_FuncsFrame::IconNormal, 0));
        tabs(panel)->setCurrentIndex(2);
        QVERIFY(iconIs(panel, 2, Lumivex_FuncsFrame::IconPressed, 0));
        QVERIFY(iconIs(panel, 4, Lumivex_FuncsFrame::IconNormal, 0));
    }

    // The new theme ID is followed by a StyleChange event, on which the panel is expected to
    // reload its icons. sendEvent() delivers at once and does not take ownership, so the same
    // event object on the stack can be sent twice.
    void iconsFollowTheTheme()
    {
        if (!iconsPresent())
            QSKIP("the tab icons are not in the resources yet");
        Lumivex_FuncsFrame panel;
        panel.slot_EnableFuncs(true);
        panel.slot_UpdateTabFuncs(true);
        tabs(panel)->setCurrentIndex(1);

        CI_MainControl::instance()->setThemeID(1);
        QEvent styleChange(QEvent::StyleChange);
        QCoreApplication::sendEvent(&panel, &styleChange);
        QVERIFY(iconIs(panel, 1, Lumivex_FuncsFrame::IconPressed, 1));
        QVERIFY(iconIs(panel, 3, Lumivex_FuncsFrame::IconNormal, 1));

        // A disabled panel keeps its disabled icons through a theme switch.
        panel.slot_DisableFuncs();
        CI_MainControl::instance()->setThemeID(0);
        QCoreApplication::sendEvent(&panel, &styleChange);
        QVERIFY(iconIs(panel, 1, Lumivex_FuncsFrame::IconDisabled, 0));
        // Tab 1 was current before the panel was disabled. Enabling selects tab 0, so the pressed
        // icon moves there and tab 1 turns normal.
        panel.slot_EnableFuncs(false);
        QVERIFY(iconIs(panel, 0, Lumivex_FuncsFrame::IconPressed, 0));
        QVERIFY(iconIs(panel, 1, Lumivex_FuncsFrame::IconNormal, 0));
    }

    void updateInfoGoesToTheCurrentPanel_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("panelName"); // empty: dropped
        QTest::newRow("image process") << 0 << "frame_ImageProcess";
        QTest::newRow("lane and band") << 1 << "frame_LaneAndBand";
        QTest::newRow("quantify") << 2 << "frame_QuantifyTool";
        QTest::newRow("molecular weight") << 3 << "frame_MWAnalyzeTool";
        QTest::newRow("manual drops it") << 4 << "";
    }

    void updateInfoGoesToTheCurrentPanel()
    {
        QFETCH(int, tab);
        QFETCH(QString, panelName);
        Lumivex_FuncsFrame panel;
        panel.slot_EnableFuncs(true);
        panel.slot_UpdateTabFuncs(true);
        tabs(panel)->setCurrentIndex(tab);
        // The manual panel may show a text of its own, so it is compared with its earlier text and
        // not with an empty string.
        const QString manualHint = namedChild<QLabel>(namedChild<QWidget>(&panel, "frame_ManualMode"), "label_Infotext")->text();

        panel.slot_UpdateInfo("Hint text.");
        // The panels' labels share one object name, so the search has to start in the panel's
        // frame. Labels of panels not addressed must be empty.
        for (const char* name : {"frame_ImageProcess", "frame_LaneAndBand", "frame_QuantifyTool", "frame_MWAnalyzeTool"}) {
            const QString shown = namedChild<QLabel>(namedChild<QWidget>(&panel, name), "label_Infotext")->text();
            QCOMPARE(shown, name == panelName ? QStringLiteral("Hint text.") : QString());
        }
        QCOMPARE(namedChild<QLabel>(namedChild<QWidget>(&panel, "frame_ManualMode"), "label_Infotext")->text(), manualHint);
        if (tab == 2)
            QVERIFY(namedChild<QPushButton>(&panel, "pushButton_QuantifySelect")->isChecked());
    }

    // The mode is dropped while another tab is open: on tab 0 the button stays unchecked, on tab 1
    // the same signal checks it.
    void updateTypeReachesLaneAndBandOnlyOnItsTab()
    {
        Lumivex_FuncsFrame panel;
        panel.slot_EnableFuncs(true);
        panel.slot_UpdateTabFuncs(true);
        ModeSource imageFrame;
        connect(&imageFrame, &ModeSource::sig_UpdateType, &panel, &Lumivex_FuncsFrame::slot_UpdateType);
        auto* bandAdd = namedChild<QPushButton>(&panel, "pushButton_BandAdd");

        emit imageFrame.sig_UpdateType(OperateBandAdd);
        QVERIFY(!bandAdd->isChecked());

        tabs(panel)->setCurrentIndex(1);
        emit imageFrame.sig_UpdateType(OperateBandAdd);
        QVERIFY(bandAdd->isChecked());
        emit imageFrame.sig_UpdateType(OperateIdle);
        QVERIFY(!bandAdd->isChecked());
    }

    void stateSlotsReachThePanels()
    {
        Lumivex_FuncsFrame panel;
        panel.slot_EnableFuncs(true);
        panel.slot_UpdateLBButton(true);
        panel.slot_UpdateBDButton(true);
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_LaneDelete")->isEnabled());
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_BandDetect")->isChecked());
        QVERIFY(namedChild<QPushButton>(&panel, "pushButton_BandEqual")->isEnabled());

        QSignalSpy rotate(&panel, &Lumivex_FuncsFrame::sig_RotateByAngle);
        panel.slot_UpdateAngle(90);
        QCOMPARE(namedChild<QSpinBox>(&panel, "spinBox_Angle")->value(), 90);
        QCOMPARE(rotate.count(), 1);

        // An incoming width must show in the box without being emitted again, or displaying a
        // value would act like a user changing it. The angle above, in contrast, is emitted.
        QSignalSpy width(&panel, &Lumivex_FuncsFrame::sig_SetArrowlineWidth);
        panel.slot_EnableComboBoxOfFont(false, true);
        panel.slot_UpdateWidthToUI(6);
        QCOMPARE(namedChild<QSpinBox>(&panel, "spinBox_ArrowlineWidth")->value(), 6);
        QVERIFY(namedChild<QSpinBox>(&panel, "spinBox_ArrowlineWidth")->isEnabled());
        QCOMPARE(width.count(), 0);
    }

    void languageChangeRetitlesTheTabs()
    {
        Lumivex_FuncsFrame panel;
        ColonyCountFrame colony;
        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        // Installing a translator makes the application post a LanguageChange event to its
        // top-level widgets, so the texts change only once events are processed. The colony frame
        // is a separate window and gets its own event.
        QVERIFY(QCoreApplication::installTranslator(&chinese));
        QCoreApplication::processEvents();
        QCOMPARE(tabs(panel)->tabText(0), QStringLiteral("图像处理"));
        QCOMPARE(tabs(panel)->tabText(4), QStringLiteral("手动分析"));
        QCOMPARE(namedChild<QLabel>(&colony, "label")->text(), QStringLiteral("菌落计数"));
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::processEvents();
        QCOMPARE(tabs(panel)->tabText(0), QStringLiteral("Image Process"));
    }
};

QTEST_MAIN(TestFuncsFrame)
#include "tst_funcsframe.moc"
