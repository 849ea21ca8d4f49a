/*
 * Checks fixed application constants, then the conversions of two enumerations to display text and
 * back. Expected texts are listed in enumerator order, so a list index doubles as the enumerator
 * value. An installed translator belongs to the application object, which the test functions
 * share, so a test that installs one must take it out again.
 */
#include "globalproperties.h"

#include <QTranslator>
#include <QtTest>

#include <type_traits>

// Shared constants and the display texts of the standard enumerations, in
// English and with the Chinese catalogue installed.
class TestGlobalProperties : public QObject
{
    Q_OBJECT
private slots:
    void constants();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();
    void unknownValuesAndTexts();
};

void TestGlobalProperties::constants()
{
    QCOMPARE(VERSION_TEXT, QString("v1.1.2.0702"));
    QCOMPARE(ANNOTATION_FONT_FAMILY, QString("Alibaba PuHuiTi 2.0 65 Medium"));
    // The constant is not a plain integer, so it is converted before the comparison.
    QCOMPARE(ANNOTATION_FONT_SIZE.toInt(), 36);
    QCOMPARE(ANNOTATION_COLOR, QColor(Qt::red));
    QCOMPARE(BAND_MARK_REFERENCE, QString("R"));
    QCOMPARE(BAND_MARK_EQUAL, QString("E"));
    QCOMPARE(BAND_TYPE_PREFIX_NORMAL, QString("N"));
    QCOMPARE(BAND_TYPE_PREFIX_STANDARD, QString("Std"));
    QCOMPARE(BAND_TYPE_PREFIX_BACKGROUND, QString("Bck"));
}

void TestGlobalProperties::textsFollowTheLanguage_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("typeTexts");
    QTest::addColumn<QStringList>("unitTexts");
    const QStringList units { "KDa", "bp", "kb", "Mb" };
    QTest::newRow("english") << false << QStringList { "Protein", "DNA" } << units;
    // Only the protein text differs from the English row; DNA and the units read the same in both
    // languages.
    QTest::newRow("chinese") << true << QStringList { QString::fromUtf8("蛋白质"), "DNA" } << units;
}

void TestGlobalProperties::textsFollowTheLanguage()
{
    QFETCH(bool, chinese);
    QFETCH(QStringList, typeTexts);
    QFETCH(QStringList, unitTexts);
    // If a comparison fails, the function returns early, and the translator's destructor then
    // removes it from the application.
    QTranslator translator;
    if (chinese) {
        QVERIFY(translator.load(":/EN_CN.qm"));
        QCoreApplication::installTranslator(&translator);
    }
    for (int i = 0; i < typeTexts.size(); ++i) {
        // Each index makes a round trip: 0 must give the first text, and that text must give 0
        // again.
        QCOMPARE(standardTypeToText(StandardType(i)), typeTexts[i]);
        QCOMPARE(int(textToStandardType(typeTexts[i])), i);
    }
    for (int i = 0; i < unitTexts.size(); ++i) {
        QCOMPARE(standardUnitTypeToText(StandardUnitType(i)), unitTexts[i]);
        QCOMPARE(int(textToStandardUnitType(unitTexts[i])), i);
    }
    // Only the current language's text matches.
    QCOMPARE(int(textToStandardType("Protein")), chinese ? 2 : 0);
    // In the English row nothing was installed, and this call then has no effect.
    QCoreApplication::removeTranslator(&translator);
}

void TestGlobalProperties::unknownValuesAndTexts()
{
    // The unknown values 2 and 4 are stored in these enumerations; without a
    // fixed underlying type that is undefined (a sanitizer build reports it).
    static_assert(std::is_same<std::underlying_type_t<StandardType>, int>::value, "");
    static_assert(std::is_same<std::underlying_type_t<StandardUnitType>, int>::value, "");
    QTranslator translator;
    QVERIFY(translator.load(":/EN_CN.qm"));
    // English has to come first, because the translator stays installed once the second pass adds
    // it.
    for (bool chinese : { false, true }) {
        if (chinese)
            QCoreApplication::installTranslator(&translator);
        // The fallback text is the same in both passes, so the catalogue does not change it.
        QCOMPARE(standardTypeToText(StandardType(2)), QString("Unknow StandardType"));
        QCOMPARE(standardUnitTypeToText(StandardUnitType(4)), QString("Unknow StandardUnitType"));
    }
    // The lookups below run without the catalogue.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(int(textToStandardType("protein")), 2);
    QCOMPARE(int(textToStandardType("")), 2);
    QCOMPARE(int(textToStandardUnitType("")), 4);
    // Matching is case-sensitive: "KDa" is unit 0, but "kDa" gives the unknown value 4.
    QCOMPARE(int(textToStandardUnitType("kDa")), 4);
}

QTEST_MAIN(TestGlobalProperties)
#include "tst_globalproperties.moc"
