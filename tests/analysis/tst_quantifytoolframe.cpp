/*
 * Checks the quantify panel from outside: it sets the quantity, clicks Select and passes hint
 * texts, then reads the signals and the widgets. A change of quantity and a click on Select have
 * separate signals, both carrying the quantity in the box. The hint and the Select button are tied
 * together, so setting a text also checks the button and clearing it unchecks the button.
 */
#include "chinesetexts.h"
#include "panelwidgets.h"
#include "quantifytoolframe.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The quantify panel: the calibrated quantity and the Select button.
class TestQuantifyToolFrame : public QObject
{
    Q_OBJECT

private slots:
    void quantityIsSentOnEveryChange_data()
    {
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("kept");
        QTest::newRow("2.5") << 2.5 << 2.5;
        // The box keeps two decimals, so 3.456 is rounded to 3.46 before it is sent.
        QTest::newRow("two decimals") << 3.456 << 3.46;
        QTest::newRow("not below 0") << -4.0 << 0.0;
        QTest::newRow("not above 9999.99") << 12000.0 << 9999.99;
    }

    void quantityIsSentOnEveryChange()
    {
        QFETCH(double, typed);
        QFETCH(double, kept);
        QuantifyToolFrame panel;
        QSignalSpy update(&panel, &QuantifyToolFrame::sig_UpdateQuantify);
        auto* box = namedChild<QDoubleSpinBox>(&panel, "doubleSpinBox_CbQuatity");
        QCOMPARE(box->value(), 1.0);
        QCOMPARE(box->singleStep(), 0.1);
        box->setValue(typed);
        QCOMPARE(box->value(), kept);
        QCOMPARE(update.count(), 1);
        // The signal carries the value the box kept, not the one typed: 12000 arrives as 9999.99.
        QCOMPARE(update.at(0).at(0).toDouble(), kept);
        box->setValue(typed); // no change, no signal
        QCOMPARE(update.count(), 1);
    }

    // Every click sends the quantity, whether it checks or unchecks the button.
    void selectSendsTheQuantity()
    {
        QuantifyToolFrame panel;
        QSignalSpy select(&panel, &QuantifyToolFrame::sig_QuantifySelect);
        QSignalSpy update(&panel, &QuantifyToolFrame::sig_UpdateQuantify);
        // This is the one change of quantity in the test and accounts for the single update
        // counted at the end; the clicks must not add another.
        namedChild<QDoubleSpinBox>(&panel, "doubleSpinBox_CbQuatity")->setValue(4.2);
        auto* button = namedChild<QPushButton>(&panel, "pushButton_QuantifySelect");
        button->click();
        QVERIFY(button->isChecked());
        button->click();
        QCOMPARE(select.count(), 2);
        QCOMPARE(select.at(0).at(0).toDouble(), 4.2);
        QCOMPARE(select.at(1).at(0).toDouble(), 4.2);
        QCOMPARE(update.count(), 1);
    }

    void calibrationHint_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << false << "Please set the calibrated quantity\nand select the reference band";
        QTest::newRow("Chinese") << true << QString::fromUtf8("请设置校准量\n并选择参考条带");
    }

    void calibrationHint()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        // Made before the panel, which takes its label texts while it is being built.
        const ChineseTexts texts(chinese);
        QuantifyToolFrame panel;
        QCOMPARE(namedChild<QLabel>(&panel, "label_QuantifySelect")->text(), text);
    }

    void hintPressesSelect()
    {
        QuantifyToolFrame panel;
        // isVisible() is true only for a widget whose parents are shown too, so the checks on the
        // icon need the panel on screen.
        panel.show();
        auto* pic = namedChild<QLabel>(&panel, "label_InfoPic");
        auto* text = namedChild<QLabel>(&panel, "label_Infotext");
        auto* button = namedChild<QPushButton>(&panel, "pushButton_QuantifySelect");
        QVERIFY(!pic->isVisible());
        panel.setInfoText("Click a band.");
        QVERIFY(pic->isVisible());
        QCOMPARE(text->text(), QString("Click a band."));
        QVERIFY(button->isChecked());

        // A language change empties the hint's text.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&panel, &change);
        QVERIFY(text->text().isEmpty());
        // The language change has just emptied the text, so it is set again; otherwise the empty
        // text checked below would say nothing about clearing the hint.
        panel.setInfoText("Click a band.");
        panel.setInfoText(QString());
        QVERIFY(!pic->isVisible());
        QVERIFY(text->text().isEmpty());
        QVERIFY(!button->isChecked());
    }
};

QTEST_MAIN(TestQuantifyToolFrame)
#include "tst_quantifytoolframe.moc"
