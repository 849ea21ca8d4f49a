#include <QtTest>

// Proves the test harness links the program library and runs headless.
class TestSmoke : public QObject
{
    Q_OBJECT
private slots:
    void resourcesAreEmbedded()
    {
        QVERIFY(QFile::exists(":/StyleSheet/blue.css"));
        QVERIFY(QFile::exists(":/StyleSheet/green.css"));
        QVERIFY(QFile::exists(":/EN_CN.qm"));
        QVERIFY(QFile::exists(":/qt_zh_CN.qm"));
        QVERIFY(QFile::exists(":/AlibabaPuHuiTi-2-65-Medium.ttf"));
    }
};

QTEST_MAIN(TestSmoke)
#include "tst_smoke.moc"
