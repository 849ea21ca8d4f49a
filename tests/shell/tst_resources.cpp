/*
 * Loads the data built into the program and checks its content, not just its presence: catalogues
 * must hold translations, the font must register a family, pictures must have an exact pixel size
 * and an alpha channel. Style sheets and pictures are table driven: each _data function builds the
 * rows, and Qt Test runs the function of the same name once per row, where QFETCH takes the
 * columns out by name. The manual alone is read from disk, below a directory given by an
 * environment variable.
 */
#include <QFontDatabase>
#include <QImage>
#include <QtTest>

// The embedded resources the program and its forms name: catalogues, style
// sheets, font, every picture, and the user manual beside the executable.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void cataloguesAndFontAreEmbedded();
    void styleSheetsAreAsciiInTheirThemeColour_data();
    void styleSheetsAreAsciiInTheirThemeColour();
    void everyNamedPictureExists_data();
    void everyNamedPictureExists();
    void userManualIsBesideTheExecutable();
};

void TestResources::cataloguesAndFontAreEmbedded()
{
    QTranslator ours, framework;
    QVERIFY(ours.load(":/EN_CN.qm"));
    QVERIFY(framework.load(":/qt_zh_CN.qm"));
    QVERIFY(!ours.isEmpty());
    QVERIFY(!framework.isEmpty());
    const int id = QFontDatabase::addApplicationFont(":/AlibabaPuHuiTi-2-65-Medium.ttf");
    // addApplicationFont returns -1 when the font cannot be loaded; ids start at 0, so 0 is a
    // success.
    QVERIFY(id >= 0);
    QVERIFY(!QFontDatabase::applicationFontFamilies(id).isEmpty());
}

void TestResources::styleSheetsAreAsciiInTheirThemeColour_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("otherColour");
    QTest::addColumn<QString>("textColour");
    // textColour has its own column because the selected settings tab need not use the theme
    // colour: it does in blue, while green uses a different shade there. That rule is searched for
    // literally, with its line break and four-space indent, so reformatting a sheet fails the
    // test.
    QTest::newRow("blue") << ":/StyleSheet/blue.css" << "#006DB7" << "#32B16C" << "#006DB7";
    QTest::newRow("green") << ":/StyleSheet/green.css" << "#32B16C" << "#006DB7" << "#1E7B46";
}

void TestResources::styleSheetsAreAsciiInTheirThemeColour()
{
    QFETCH(QString, sheet);
    QFETCH(QString, colour);
    QFETCH(QString, otherColour);
    QFETCH(QString, textColour);
    QFile file(sheet);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The loop relies on plain char being signed: bytes above 127 are then negative, and c > 0
    // turns them down together with zero.
    const QByteArray bytes = file.readAll();
    // Read as Latin-1 up to the first zero byte: anything else would garble.
    for (char c : bytes)
        QVERIFY2(c > 0, "non-ASCII or zero byte in the style sheet");
    const QString text = QString::fromLatin1(bytes);
    // These colours and the font size have to appear in both themes. The search is case sensitive,
    // unlike the one for the theme colour.
    for (const char* rule : { "#FBFBFB", "#333333", "#777777", "font-size: 14px" })
        QVERIFY2(text.contains(rule), rule);
    QVERIFY(text.contains(colour, Qt::CaseInsensitive));
    // No rule of one theme carries the colour of the other, the settings
    // dialog's included, nor a colour left unfilled.
    QVERIFY(text.contains("#tabWidget_Setting > QTabBar::tab:selected {\n    font-size: 16px;\n    color: " + textColour
                          + ";"));
    QVERIFY(!text.contains(otherColour, Qt::CaseInsensitive));
    QVERIFY(!text.contains('@'));
}

void TestResources::everyNamedPictureExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // The name import here is the 113 by 113 size of the three large import pictures; the "import"
    // stem below is a toolbar picture of 30 by 30.
    const QSize toolbar(30, 30), tab(88, 55), panel(16, 16), import(113, 113);
    for (const char* stem : { "import", "save", "undo", "redo", "reset", "adapt", "origin", "peak", "curve", "form",
                              "setting", "back" }) {
        // %1 occurs twice and both places take the theme: "save" with "blue" gives
        // :/Images/blue/save_blue.png.
        for (const char* theme : { "blue", "green" })
            QTest::addRow("%s %s", stem, theme) << QString(":/Images/%1/%2_%1.png").arg(theme, stem) << toolbar;
        // The disabled picture lies outside the theme folders and serves both themes, so a toolbar
        // stem yields three rows.
        QTest::addRow("%s disabled", stem) << QString(":/Images/%1_disabled.png").arg(stem) << toolbar;
    }
    // A tab stem yields seven rows: one disabled picture and two themes times three states.
    // "quantify", "green", "hover" becomes :/Images/green/quantify_green_hover.png.
    for (const char* stem : { "imageprocess", "laneandband", "quantify", "analyze", "manual" }) {
        QTest::addRow("%s tab disabled", stem) << QString(":/Images/%1_disabled.png").arg(stem) << tab;
        for (const char* theme : { "blue", "green" })
            for (const char* state : { "normal", "hover", "pressed" })
                QTest::addRow("%s tab %s %s", stem, theme, state)
                    << QString(":/Images/%1/%2_%1_%3.png").arg(theme, stem, state) << tab;
    }
    for (const char* name : { "flipH", "flipV", "left90", "right90", "rotate", "crop", "arrowline", "text",
                              "fonticon", "alignup", "aligndown", "alignleft", "alignright", "alignhcenter",
                              "alignvcenter" })
        QTest::newRow(name) << QString(":/Images/%1.png").arg(name) << panel;
    for (const char* stem : { "importgel", "importwb", "importothers" })
        for (const char* state : { "normal", "hover" })
            QTest::addRow("%s %s", stem, state) << QString(":/Images/%1_%2.png").arg(stem, state) << import;
    QTest::newRow("information") << ":/Images/information.png" << QSize(32, 32);
    QTest::newRow("theme blue") << ":/Images/theme_blue.png" << QSize(123, 232);
    QTest::newRow("theme green") << ":/Images/theme_green.png" << QSize(123, 232);
    QTest::newRow("chinese") << ":/Images/chinese.png" << QSize(141, 169);
    QTest::newRow("english") << ":/Images/english.png" << QSize(141, 169);
    QTest::newRow("user manual") << ":/Images/user_manual.png" << QSize(166, 235);
    QTest::newRow("logo") << ":/Images/logo.png" << QSize(480, 120);
}

void TestResources::everyNamedPictureExists()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image(name);
    // A missing or unreadable file gives a null image; the message then carries the path, which a
    // failed size comparison would not show.
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    // Asks whether the pixel format has an alpha channel, not whether any pixel is transparent.
    QVERIFY(image.hasAlphaChannel());
}

void TestResources::userManualIsBesideTheExecutable()
{
    // With the variable unset the path starts at the file system root, and the open below fails
    // unless a file happens to be there.
    QFile manual(qEnvironmentVariable("LUMIVEX_BIN_DIR") + "/document/user_manual.pdf");
    QVERIFY(manual.open(QIODevice::ReadOnly));
    // Every PDF starts with these five bytes. size() is the whole length whatever has been read,
    // so the next check rules out a bare header.
    QVERIFY(manual.read(5) == "%PDF-");
    QVERIFY(manual.size() > 1000);
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
