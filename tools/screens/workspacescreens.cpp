// Takes pictures of the workspace as a user sees it after detection on the
// example gel, with the result forms shown: the user manual's illustrations,
// and a quick way to look at the program in a language, a theme and a size.
//
// usage: lumivex_screens <folder> [language theme width height name]...
//   each group of five writes <folder>/<name>.png; language 0 Chinese,
//   1 English; theme 0 blue, 1 green. Without groups the manual's pictures
//   are written: workspace.png and one picture of each analysis tab's panel.
//   Runs under any platform plugin (offscreen at build time).

#include "ci_maincontrol.h"
#include "ci_mainwidget.h"
#include "prompter.h"
#include "startup.h"
#include "synthgel.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

struct Shot
{
    int language;
    int theme;
    QSize size;
    QString name;
    bool panels = false; // also the analysis tabs' panels, for the manual
};

// The analysis tabs' panels, by tab index, as the manual names its pictures.
const std::pair<int, const char*> kPanels[] = {
    { 1, "panel_lanes" }, { 2, "panel_quantify" }, { 3, "panel_molweight" }, { 4, "panel_manual" }
};

// Answers the load's offer of automatic detection with Yes and every other
// question with No, so a run never waits for a person.
class DetectingPrompter : public QtPrompter
{
public:
    bool askYesNo(QWidget*, const QString&, const QString&, QMessageBox::Icon) override { ++questions; return questions == 1; }
    QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::Icon icon) override
    {
        return askYesNo(parent, title, text, icon) ? QMessageBox::Yes : QMessageBox::No;
    }
    void warn(QWidget*, const QString& title, const QString& text) override { report(title, text); }
    void inform(QWidget*, const QString& title, const QString& text) override { report(title, text); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, QString*) override { return {}; }
    int questions = 0;
    bool failed = false;

private:
    void report(const QString& title, const QString& text)
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        failed = true;
    }
};

// Each analysis tab's panel, cut below its last control so the manual shows
// no empty column.
bool grabPanels(QWidget& window, const QString& folder)
{
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget_Funcs"));
    if (!tabs)
        return false;
    for (const auto& [index, name] : kPanels) {
        tabs->setCurrentIndex(index);
        QTest::qWait(50);
        QWidget* page = tabs->currentWidget();
        if (tabs->currentIndex() != index || !page)
            return false;
        int bottom = 0;
        for (QWidget* control : page->findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(control);
            const bool blank = label && label->text().isEmpty() && label->pixmap(Qt::ReturnByValue).isNull();
            if (control->isVisible() && !blank && control->findChildren<QWidget*>().isEmpty())
                bottom = qMax(bottom, control->mapTo(page, QPoint(0, control->height())).y());
        }
        // Room below the last control for the border of the box around it.
        const QRect used(0, 0, page->width(), qMin(page->height(), bottom + 24));
        if (!page->grab(used).save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))))
            return false;
    }
    tabs->setCurrentIndex(0);
    return true;
}

bool takeShot(const Shot& shot, const QString& picture, const QString& folder)
{
    CI_MainControl* context = CI_MainControl::instance();
    context->setLanguageID(shot.language);
    context->setThemeID(shot.theme);
    qApp->setStyleSheet(themeStyleSheet(shot.theme));
    context->setPicPath(picture);
    context->setImageType(0);

    auto prompter = std::make_unique<DetectingPrompter>();
    DetectingPrompter* answers = prompter.get();
    Prompter::install(std::move(prompter));

    bool written = false;
    {
        CI_MainWidget window;
        window.resize(shot.size);
        window.show();
        auto* form = window.findChild<QPushButton*>(QStringLiteral("pushButton_Form"));
        // The first tick of the image frame loads the picture and detects. The
        // build may run this on a busy machine and in the sanitizer build: it
        // waits as long as a test may take (five minutes) before it gives up.
        const bool detected = form && QTest::qWaitFor([&] { return answers->questions > 0; }, 300000);
        if (detected) {
            form->click();
            QTest::qWait(100);
            written = window.grab().save(QDir(folder).filePath(shot.name + QStringLiteral(".png")));
            if (written && shot.panels)
                written = grabPanels(window, folder);
        }
        if (!written)
            std::fprintf(stderr, "no picture for %s\n", qPrintable(shot.name));
        written = written && !answers->failed;
        // The save question on closing is answered No by the prompter.
        window.close();
    }
    Prompter::install(nullptr);
    return written;
}

// The program's debug lines would drown the build's output.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    applyApplicationFont();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [language theme width height name]...\n", argv[0]);
        return 2;
    }
    const QString folder = QDir().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QList<Shot> shots;
    for (int i = 2; i + 4 < argc; i += 5) {
        shots.append({ QByteArray(argv[i]).toInt(), QByteArray(argv[i + 1]).toInt(),
                       QSize(QByteArray(argv[i + 2]).toInt(), QByteArray(argv[i + 3]).toInt()),
                       QString::fromLocal8Bit(argv[i + 4]) });
    }
    if (shots.isEmpty())
        shots = { { 1, 0, QSize(1280, 728), QStringLiteral("workspace"), true } };

    // The example gel is written beside the pictures and opened by a relative
    // path, so the status row shows the same short name on every machine.
    QString error;
    if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)
        || !synth::writeExamples(QStringLiteral("example"), &error)) {
        std::fprintf(stderr, "cannot prepare the pictures: %s\n", qPrintable(error));
        return 1;
    }
    for (const Shot& shot : shots) {
        if (!takeShot(shot, QStringLiteral("example/gel_16bit.tif"), QStringLiteral(".")))
            return 1;
    }
    return 0;
}
