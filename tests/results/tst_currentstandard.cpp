/*
 * Feeds stored comma-separated lists to standardValueList and compares the returned strings, so
 * order and written decimals count as well as which entries survive.
 */
#include "currentstandard.h"

#include <QtTest>

// Reading a standard's stored value list: only numbers become weights.
class TestCurrentStandard : public QObject
{
    Q_OBJECT
private slots:
    void valueListKeepsOnlyNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("as the dialog writes it") << "1000.00,900.00,800.00" << QStringList{ "1000.00", "900.00", "800.00" };
        QTest::newRow("a word") << "1000.00,abc,800.00" << QStringList{ "1000.00", "800.00" };
        QTest::newRow("empty entries") << ",1000.00,,800.00," << QStringList{ "1000.00", "800.00" };
        // The space and tab around the numbers go, yet 250.00 keeps both decimals.
        QTest::newRow("blanks around numbers") << " 250.00 ,\t150.00" << QStringList{ "250.00", "150.00" };
        QTest::newRow("not finite") << "nan,inf,-inf,75.00" << QStringList{ "75.00" };
        QTest::newRow("nothing") << "" << QStringList();
    }

    void valueListKeepsOnlyNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, values);
        QCOMPARE(standardValueList(stored), values);
    }
};

QTEST_MAIN(TestCurrentStandard)
#include "tst_currentstandard.moc"
