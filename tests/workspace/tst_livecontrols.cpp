#include "drawscene.h"
#include "drawtool.h"
#include "drawview.h"
#include "formframe.h"
#include "lumivex_funcsframe.h"
#include "lumivex_headframe.h"
#include "lumivex_imageframe.h"
#include "lumivexframe.h"
#include "patience.h"
#include "scriptedprompter.h"
#include "synthgel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsItem>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

namespace {

// What a user can see or what the next click depends on: the texts and
// states of the controls, the windows shown, the picture and its items, the
// view, the questions asked and the image frame's click mode.
QStringList stateOf(LumivexFrame& workspace, const ScriptedPrompter& prompter)
{
    QStringList state;
    for (QWidget* widget : workspace.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&workspace))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            state << widget->objectName() + " text " + label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            state << QStringLiteral("%1 enabled %2 checked %3")
                         .arg(widget->objectName())
                         .arg(button->isEnabled())
                         .arg(button->isChecked());
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            state << widget->objectName() + " tab " + QString::number(tabs->currentIndex());
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            state << QStringLiteral("window ") + window->metaObject()->className() + ' ' + window->objectName();
    }
    auto* image = workspace.findChild<Lumivex_ImageFrame*>();
    QRectF items;
    for (QGraphicsItem* item : image->scene->items()) {
        if (item->isVisible())
            items |= item->sceneBoundingRect();
    }
    state << QStringLiteral("items %1 in %2,%3 %4x%5 selected %6")
                 .arg(image->scene->items().size())
                 .arg(items.x())
                 .arg(items.y())
                 .arg(items.width())
                 .arg(items.height())
                 .arg(image->scene->selectedItems().size());
    state << QStringLiteral("undo %1 of %2").arg(image->undoStack->index()).arg(image->undoStack->count());
    state << QStringLiteral("view %1 cursor %2").arg(image->view->zoom).arg(image->view->viewport()->cursor().shape());
    state << QStringLiteral("mode %1 shape %2").arg(image->operateType).arg(DrawTool::drawShape);
    state << QStringLiteral("questions %1").arg(prompter.asked.size());
    return state;
}

} // namespace

// On a detected gel no enabled button of the toolbar, the tool panels or the
// result forms is a dead end: a click changes what the user sees or what
// the next click on the picture does, or opens a window or a question.
class TestLiveControls : public QObject
{
    Q_OBJECT

private slots:
    void everyEnabledButtonDoesSomething()
    {
        QTemporaryDir pictures;
        QString error;
        QVERIFY2(synth::writeExamples(pictures.path(), &error), qPrintable(error));
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        prompter->answers.enqueue(true); // detect at load
        LumivexFrame workspace;
        workspace.resize(1280, 700);
        workspace.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workspace, patienceMs()));
        auto* image = workspace.findChild<Lumivex_ImageFrame*>();
        image->timer.stop();
        image->isFirstTickDone = true;
        QVERIFY(image->loadImage(pictures.filePath("gel_16bit.tif"), 0));
        emit image->sig_UpdateTabFuncs(true);
        PATIENT_VERIFY(image->undoStack->count() > 0);
        workspace.findChild<QAbstractButton*>("pushButton_Form")->click();
        // A user who rotates types an angle first.
        workspace.findChild<QSpinBox*>("spinBox_Angle")->setValue(10);
        // Enabled by the panel's rule with its neighbours, it cancels nothing outside a crop.
        const QStringList idleByDesign { "pushButton_CropCancel" };

        // Dialogs the buttons open are closed unanswered; each counts as an effect.
        QStringList opened;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened << modal->metaObject()->className();
                modal->close();
            }
        });
        closer.start(20);

        auto* tabs = workspace.findChild<QTabWidget*>("tabWidget_Funcs");
        QStringList dead;
        QStringList walked;
        QSet<QAbstractButton*> clicked;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // The panel's own tabs (lanes, bands) each get their turn.
            QList<QPair<QTabWidget*, int>> pages { { nullptr, 0 } };
            for (QTabWidget* inner : tabs->currentWidget()->findChildren<QTabWidget*>()) {
                for (int page = 0; page < inner->count(); ++page)
                    pages.append({ inner, page });
            }
            for (const auto& [inner, page] : pages) {
                if (inner)
                    inner->setCurrentIndex(page);
                QList<QPointer<QAbstractButton>> buttons;
                for (QAbstractButton* button : workspace.findChildren<QAbstractButton*>()) {
                    if (qobject_cast<QPushButton*>(button) && button->isVisible() && button->isEnabled()
                        && !clicked.contains(button))
                        buttons << button;
                }
                for (const QPointer<QAbstractButton>& button : buttons) {
                    // The frame's periodic tick keeps Undo and Redo in step with the undo stack.
                    image->onTimerTick();
                    if (!button || !button->isVisible() || !button->isEnabled())
                        continue;
                    const QString name = button->objectName();
                    walked << name;
                    clicked << button;
                    const int undoAt = image->undoStack->index();
                    // Zoomed by the user, so that Adapt and Origin have work to do.
                    image->setViewScale(image->fitScale * 1.5);
                    const QStringList before = stateOf(workspace, *prompter);
                    opened.clear();
                    button->click();
                    QTest::qWait(60);
                    image->onTimerTick();
                    if (opened.isEmpty() && stateOf(workspace, *prompter) == before && !idleByDesign.contains(name))
                        dead << name;
                    // Back to where the walk was, so the next button meets the detected gel.
                    if (button && button->isCheckable() && button->isChecked()) {
                        button->click();
                        QTest::qWait(20);
                    }
                    image->undoStack->setIndex(undoAt);
                    tabs->setCurrentIndex(tab);
                    if (inner)
                        inner->setCurrentIndex(page);
                    if (!image->resultForms()->isVisible())
                        workspace.findChild<QAbstractButton*>("pushButton_Form")->click();
        // A user who rotates types an angle first.
        workspace.findChild<QSpinBox*>("spinBox_Angle")->setValue(10);
        // Enabled by the panel's rule with its neighbours, it cancels nothing outside a crop.
        const QStringList idleByDesign { "pushButton_CropCancel" };
                }
            }
        }
        QVERIFY2(dead.isEmpty(), qPrintable("no effect: " + dead.join(", ")));
        // The walk reached the toolbar, every panel and the result forms.
        for (const char* name : { "pushButton_Import", "pushButton_Save", "pushButton_Adapt", "pushButton_Setting", "pushButton_FlipH",
                                  "pushButton_Rect", "pushButton_CSV", "pushButton_PDF", "pushButton_Close" })
            QVERIFY2(walked.contains(name), name);
        ScriptedPrompter::install(); // the close question is answered No
    }
};

QTEST_MAIN(TestLiveControls)
#include "tst_livecontrols.moc"
