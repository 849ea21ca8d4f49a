/*
 * Measures the texts of a shown workspace window and its dialogs: whether they fit the space their
 * style leaves, and how strongly their drawn pixels stand out from the ground. Contrast comes from
 * grabbing a widget twice, with and without its text, and comparing the pixels. The free functions
 * return lists of faults, empty when nothing is wrong, and the test class joins them into one
 * message per window and page. The test slots share one main window, built with a loaded gel in
 * initTestCase, so they hand it back visible and at 1280 by 728. applyLook has to run before any
 * measuring, since texts, sizes and colours depend on it.
 */
#include "bandpropertydialog.h"
#include "ci_maincontrol.h"
#include "ci_mainwidget.h"
#include "drawscene.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "imageprocessframe.h"
#include "importdialog.h"
#include "lanemanualdialog.h"
#include "lumivex_imageframe.h"
#include "paramdialog.h"
#include "patience.h"
#include "pdfexportdialog.h"
#include "scriptedprompter.h"
#include "settingdialog.h"
#include "standarddialog.h"
#include "standardmanagedialog.h"
#include "valuedialog.h"
#include "startup.h"
#include "synthgel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// Turns an sRGB component of 0 to 255 into linear light of 0 to 1. Dark values take the straight
// branch: 10 gives 0.0392 and is divided by 12.92, while 11 gives 0.0431 and goes through the
// power curve.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1; green counts most.
double luminance(QRgb rgb)
{
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast ratio of two colours, 1 to 21.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The larger luminance goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text as drawn: the pixels that change when the text is
// drawn are the text; its colour is the one most unlike the ground it covers,
// the ground their mean colour without the text.
double drawnTextContrast(const QImage& withText, const QImage& withoutText)
{
    double red = 0, green = 0, blue = 0;
    int count = 0;
    QRgb text = 0;
    double largest = 0;
    for (int y = 0; y < withText.height(); ++y) {
        // Reading a row as QRgb needs 32-bit pixels, which grabbed provides. The loops run over
        // the size of withText, so withoutText must be at least as large.
        const auto* on = reinterpret_cast<const QRgb*>(withText.constScanLine(y));
        const auto* off = reinterpret_cast<const QRgb*>(withoutText.constScanLine(y));
        for (int x = 0; x < withText.width(); ++x) {
            if (on[x] == off[x])
                continue;
            red += qRed(off[x]);
            green += qGreen(off[x]);
            blue += qBlue(off[x]);
            ++count;
            // Smoothed glyph edges are blends of text and ground. Keeping the pixel with the
            // largest luminance difference picks the core of a stroke instead of such a blend.
            const double difference = std::abs(luminance(on[x]) - luminance(off[x]));
            if (difference > largest) {
                largest = difference;
                text = on[x];
            }
        }
    }
    // No pixel changed, so the text cannot be seen at all. The 0 lies below the callers' limit of
    // 4.5 and is reported as a fault.
    if (count == 0)
        return 0;
    return contrast(text, qRgb(int(red / count), int(green / count), int(blue / count)));
}

// The widget as its window shows it, with the grounds of its parents.
QImage grabbed(QWidget* widget)
{
    QWidget* window = widget->window();
    // The window is grabbed, not the widget alone, so the rectangle has to be in window
    // coordinates. The conversion to RGB32 lets drawnTextContrast read the rows as QRgb.
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Drops the mnemonic marks, which are not drawn as characters and would make the text measure too
// wide. An ampersand followed by another one stays: "&Save" becomes "Save" and "A && B" becomes "A
// & B".
QString plainText(const QString& text)
{
    QString plain = text;
    plain.remove(QRegularExpression("&(?!&)"));
    return plain;
}

// A text with line breaks is as wide as its longest line, not as the sum of its lines.
int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Returns a pattern, not a finished name: the %2 in quotes stays open, and callers fill it with
// the widget's text through a further arg().
QString nameOf(const QWidget* widget)
{
    QString path = widget->objectName();
    // Stops at two slashes, so at most two named ancestors stand before the widget's own name;
    // unnamed ancestors are passed over. The class name is used only when neither the widget nor
    // an ancestor has a name.
    for (const QWidget* p = widget->parentWidget(); p && path.count('/') < 2; p = p->parentWidget()) {
        if (!p->objectName().isEmpty())
            path = p->objectName() + '/' + path;
    }
    return QStringLiteral("%1 \"%2\"").arg(path.isEmpty() ? widget->metaObject()->className() : path);
}

// Why a button's text does not fit the room its style leaves for it; empty when it does.
QString buttonOverflow(QAbstractButton* button)
{
    const QString text = plainText(button->text());
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(button->font());
    int needed = widestLine(metrics, text);
    // An icon shares the line with the text, so its width and a gap of 4 pixels are added to what
    // the text needs.
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    QRect room;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        // The style works out the contents from the option, so padding and borders from the style
        // sheet are already taken off the room.
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The contents rectangle leaves out the indicator, so the text is held against the space
        // beside the box or circle only.
        const auto element = qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents
                                                              : QStyle::SE_RadioButtonContents;
        room = button->style()->subElementRect(element, &option, button);
    } else {
        room = button->contentsRect();
    }
    const int lines = text.count('\n') + 1;
    // The height has 2 pixels of tolerance, the width none. Two lines of 16 pixels need 32: a room
    // 30 high still passes, one 29 high is a fault.
    if (needed > room.width() || lines * metrics.height() > room.height() + 2)
        return QStringLiteral("%1 needs %2 x %3, has %4 x %5")
            .arg(nameOf(button).arg(text))
            .arg(needed)
            .arg(lines * metrics.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

QString labelOverflow(QLabel* label)
{
    const QString text = label->text();
    // A wrapping label breaks its lines to suit the width, and the tags of rich text would be
    // measured as if they were drawn, so a plain width comparison means nothing for either.
    if (text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text))
        return {};
    const QFontMetrics metrics(label->font());
    // QLabel keeps its margin inside the contents rectangle, so it is taken off on all four sides
    // before the widths are compared.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const int needed = widestLine(metrics, plainText(text));
    if (needed > room.width())
        return QStringLiteral("%1 needs %2, has %3").arg(nameOf(label).arg(text)).arg(needed).arg(room.width());
    return {};
}

QString tabOverflow(QTabBar* bar)
{
    QStringList faults;
    const QFontMetrics metrics(bar->font());
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QString text = plainText(bar->tabText(i));
        // Four pixels of the tab are held back from the text: a tab 100 wide takes a text of 96,
        // and 97 is a fault. The message gives the full tab width.
        if (widestLine(metrics, text) > bar->tabRect(i).width() - 4)
            faults << QStringLiteral("tab %1 needs %2, has %3")
                          .arg(nameOf(bar).arg(text))
                          .arg(widestLine(metrics, text))
                          .arg(bar->tabRect(i).width());
    }
    // Joining an empty list gives an empty string, which overflows takes to mean that all tabs
    // fit.
    return faults.join('\n');
}

// A button's text contrast in a state the caller puts it in; the button is
// drawn with and without its text, nothing else changes in between. Its icon
// is left out of both: beside a text it sits elsewhere than alone, and would
// count as text.
double buttonContrast(QAbstractButton* button)
{
    const QString text = button->text();
    const QIcon icon = button->icon();
    button->setIcon(QIcon());
    const QImage withText = grabbed(button);
    button->setText(QString());
    const QImage withoutText = grabbed(button);
    button->setText(text);
    button->setIcon(icon);
    return drawnTextContrast(withText, withoutText);
}

// The hovered and the checked looks of every enabled button with a text.
QStringList poorButtonContrasts(QWidget* window)
{
    QStringList faults;
    // The pointer enters the window first: the first move into a window only enters it.
    QTest::mouseMove(window, QPoint(window->width() - 1, window->height() - 1));
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // findChildren also reaches into dialogs that are children of this window. Their buttons
        // have another window() and are left for the check of that dialog.
        if (button->window() != window || !button->isVisible() || !button->isEnabled() || button->text().isEmpty()
            || !qobject_cast<QPushButton*>(button))
            continue;
        // setChecked below would emit toggled and set off the button's real action. The blocker
        // silences the button until the end of this pass.
        const QSignalBlocker quiet(button);
        QTest::mouseMove(button, button->rect().center());
        QCoreApplication::processEvents();
        // Without the pointer on it the button would be measured in its resting look, and a poor
        // hover colour could pass unnoticed.
        if (!button->underMouse())
            faults << QStringLiteral("%1 cannot be hovered").arg(nameOf(button).arg(button->text()));
        const double hovered = buttonContrast(button);
        // The pointer goes back to the corner before the checked look is taken, so the two looks
        // are not mixed.
        QTest::mouseMove(window, QPoint(window->width() - 1, window->height() - 1));
        // The limit is sharp: on white, text drawn in grey 118 reaches about 4.54 and passes,
        // while grey 119 reaches about 4.48 and is reported.
        if (hovered < 4.5)
            faults << QStringLiteral("%1 hovered: %2").arg(nameOf(button).arg(button->text())).arg(hovered, 0, 'f', 2);
        // A button that is checked already showed that look in the hovered measurement, so only
        // unchecked ones are switched on and back off.
        if (button->isCheckable() && !button->isChecked()) {
            button->setChecked(true);
            const double checked = buttonContrast(button);
            button->setChecked(false);
            if (checked < 4.5)
                faults << QStringLiteral("%1 checked: %2").arg(nameOf(button).arg(button->text())).arg(checked, 0, 'f', 2);
        }
    }
    return faults;
}

// The current tab's text, and for the tool panel's bar the hovered tab's.
QStringList poorTabContrasts(QWidget* window)
{
    QStringList faults;
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (bar->window() != window || !bar->isVisible() || !bar->isEnabled())
            continue;
        // With its signals blocked the bar changes its current tab without telling its tab widget,
        // so the page shown stays the same while the tabs are measured.
        const QSignalBlocker quiet(bar);
        const int current = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabEnabled(i) || !bar->isTabVisible(i))
                continue;
            // Takes the tab in whatever state the loop has just put it, and restores the text
            // before returning. The whole bar is grabbed and cut to the tab.
            auto measure = [&](const QString& state) {
                const QString text = bar->tabText(i);
                const QImage withText = grabbed(bar).copy(bar->tabRect(i));
                // The tab keeps its size: a blank as wide as the text would change it.
                bar->setTabText(i, QString(text.size(), QChar(0x3000)));
                // tabRect is asked again because a new text lays the bar out afresh. The pixel
                // comparison holds only if both cuts have the same place and size.
                const QImage withoutText = grabbed(bar).copy(bar->tabRect(i));
                bar->setTabText(i, text);
                const double ratio = drawnTextContrast(withText, withoutText);
                if (ratio < 4.5)
                    faults << QStringLiteral("%1 %2: %3").arg(nameOf(bar).arg(text), state).arg(ratio, 0, 'f', 2);
            };
            bar->setCurrentIndex(i);
            measure(QStringLiteral("current"));
            if (bar->inherits("TabBar") && i != current) {
                // The hovered look belongs to a tab that is not current, so the original tab
                // becomes current again before the pointer events are sent to tab i.
                bar->setCurrentIndex(current);
                QEvent enter(QEvent::Enter);
                QApplication::sendEvent(bar, &enter);
                QMouseEvent move(QEvent::MouseMove, bar->tabRect(i).center(), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(bar, &move);
                measure(QStringLiteral("hovered"));
                // Ends the hover, so that the next tab is not measured while this one still counts
                // as being under the pointer.
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(bar, &leave);
            }
        }
        bar->setCurrentIndex(current);
    }
    return faults;
}

QStringList overflows(QWidget* window)
{
    QStringList faults;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Hidden widgets are skipped, which includes the ones on tab pages that are not current;
        // checkEveryPage brings those pages forward one at a time.
        if (widget->window() != window || !widget->isVisible())
            continue;
        QString fault;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            fault = buttonOverflow(button);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            fault = labelOverflow(label);
        else if (auto* bar = qobject_cast<QTabBar*>(widget))
            fault = tabOverflow(bar);
        if (!fault.isEmpty())
            faults << fault;
    }
    return faults;
}

} // namespace

// Every text of the workspace and its dialogs fits the room its widget gives
// it, and reads clearly when hovered or checked, in both languages and both
// themes, at the smallest window the program allows.
class TestReadability : public QObject
{
    Q_OBJECT

    QTemporaryDir m_pictures;
    // Created in initTestCase, shared by the test slots and deleted in cleanupTestCase. Checking a
    // dialog hides it, so the slots show it again.
    CI_MainWidget* m_window = nullptr;
    QList<QWidget*> m_resultWindows; // the curve and lane-profile windows

    // In the test rows, language 1 is English and 0 Chinese, theme 0 is blue and 1 green. The
    // style sheet is set on the application, so it reaches all windows, and the events are run so
    // that layouts settle before measuring.
    void applyLook(int language, int theme)
    {
        CI_MainControl* context = CI_MainControl::instance();
        context->setLanguageID(language);
        context->setThemeID(theme);
        qApp->setStyleSheet(themeStyleSheet(theme));
        QCoreApplication::processEvents();
    }

    // The pointer reaches the window only where no other window covers it:
    // every other window is hidden while this one is checked.
    void checkAlone(QWidget* window, const QString& where)
    {
        for (QWidget* other : QApplication::topLevelWidgets()) {
            if (other != window)
                other->hide();
        }
        window->show();
        QApplication::setActiveWindow(window);
        // A failing QVERIFY leaves only this helper. The calling slot goes on to its next page or
        // window, with the test already marked as failed.
        QVERIFY(QTest::qWaitForWindowActive(window, patienceMs()));
        // The three lists are added up before the verdict, so one failure names the faults of fit,
        // button contrast and tab contrast together.
        const QStringList faults = overflows(window) + poorButtonContrasts(window) + poorTabContrasts(window);
        QVERIFY2(faults.isEmpty(), qPrintable(where + ":\n" + faults.join('\n')));
    }

    // Every page of every tab widget inside the window is shown once (the
    // tool panel's own tabs, the result forms, the settings), so no control
    // escapes the check by sitting on a page that is not current.
    void checkEveryPage(QWidget* window, const QString& where)
    {
        checkAlone(window, where);
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            // The tool panel's tab widget is left out because textsFitAndReadClearly steps through
            // it and calls this method once for each of its tabs.
            if (tabs->window() != window || tabs->objectName() == QLatin1String("tabWidget_Funcs"))
                continue;
            const int current = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                // The current page was covered by the first call above. With three enabled pages
                // and page 0 current, only pages 1 and 2 are checked here.
                if (page == current || !tabs->isTabEnabled(page) || !tabs->isVisible())
                    continue;
                tabs->setCurrentIndex(page);
                checkAlone(window, QStringLiteral("%1, %2 page %3").arg(where, tabs->objectName()).arg(page));
            }
            // Puts the first page back, so the next tab widget is checked with its neighbours in
            // their starting state.
            tabs->setCurrentIndex(current);
        }
    }

private slots:
    void initTestCase()
    {
        // The font comes before any widget is made, since the measurements depend on its metrics.
        applyApplicationFont();
        QString error;
        QVERIFY2(synth::writeExamples(m_pictures.path(), &error), qPrintable(error));
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        prompter->answers.enqueue(true); // detect lanes and bands at load
        // The path and type go into the shared control before the window is built; nothing later
        // in these tests asks for a picture to be loaded.
        CI_MainControl::instance()->setPicPath(m_pictures.filePath("gel_16bit.tif"));
        CI_MainControl::instance()->setImageType(0);
        m_window = new CI_MainWidget;
        m_window->resize(1280, 728);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window, patienceMs()));
        auto* image = m_window->findChild<Lumivex_ImageFrame*>();
        // Both conditions are needed before going on: the gel has put items on the scene, and the
        // frame's first tick has passed.
        PATIENT_VERIFY(!image->scene->items().isEmpty() && image->isFirstTickDone);
        PATIENT_VERIFY(m_window->findChild<QPushButton*>("pushButton_Undo")->isEnabled());
        // The frame's tick settles Redo (nothing to redo); a switch while a
        // button is measured would mix two looks.
        PATIENT_VERIFY(!m_window->findChild<QPushButton*>("pushButton_Redo")->isEnabled());
        m_window->findChild<QPushButton*>("pushButton_Form")->click();
        m_window->findChild<QPushButton*>("pushButton_Curve")->click();
        m_window->findChild<QPushButton*>("pushButton_Peak")->click();
        for (QDialog* window : m_window->findChildren<QDialog*>()) {
            if (window->isVisible())
                m_resultWindows << window;
        }
        // Three buttons were clicked, yet two visible dialogs are expected: the curve and the
        // lane-profile windows. A different count would leave a window unchecked in the later
        // rows.
        QCOMPARE(m_resultWindows.size(), 2);
    }

    void cleanupTestCase()
    {
        ScriptedPrompter::install(); // the close question is answered No
        // The result windows were found as children of this window and are destroyed with it, so
        // the pointers in m_resultWindows are dead from here on.
        delete m_window;
    }

    // The crop hint, in either language and at the full-screen window and the
    // smallest one, is read whole: clear of the text-attribute group above
    // it and not cut by the panel's bottom.
    void cropHintIsReadWhole_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("theme");
        QTest::addColumn<QSize>("size");
        for (const QSize& size : { QSize(1920, 1080), QSize(1280, 728) }) {
            // The size becomes part of the row name, as in "English, blue at 1280x728", because
            // the same two looks run at both sizes. That makes four rows.
            const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable("English, blue" + at)) << 1 << 0 << size;
            QTest::newRow(qPrintable("Chinese, green" + at)) << 0 << 1 << size;
        }
    }

    void cropHintIsReadWhole()
    {
        QFETCH(int, language);
        QFETCH(int, theme);
        QFETCH(QSize, size);
        applyLook(language, theme);
        m_window->resize(size);
        auto* tabs = m_window->findChild<QTabWidget*>("tabWidget_Funcs");
        tabs->setCurrentIndex(0);
        auto* panel = m_window->findChild<ImageProcessFrame*>();
        // The text is looked up after applyLook, so it comes in the language of the row. It has to
        // match the source text and context of the translation, or the English wording is
        // returned.
        panel->setInfoText(QCoreApplication::translate(
            "Lumivex_ImageFrame", "Please click the image area and drag the left mouse button to get the area to crop."));
        QCoreApplication::processEvents();

        auto* hint = panel->findChild<QLabel*>("label_Infotext");
        auto* icon = panel->findChild<QLabel*>("label_InfoPic");
        auto* attributes = panel->findChild<QGroupBox*>("groupBox_TextAttr");
        QVERIFY(hint->isVisible() && icon->isVisible() && attributes->isVisible());
        // The widgets may sit in different parents, so their rectangles are brought into the
        // panel's coordinates before they are compared.
        const auto inPanel = [panel](QWidget* w) { return QRect(w->mapTo(panel, QPoint()), w->size()); };
        QVERIFY2(!inPanel(hint).intersects(inPanel(attributes)), "the hint overlaps the text attributes");
        QVERIFY2(!inPanel(icon).intersects(inPanel(attributes)), "the icon overlaps the text attributes");
        // Wraps the text at the label's width and lets the result grow downwards, so its height is
        // what the whole hint needs, even when the label is shorter.
        const QRect text = hint->fontMetrics().boundingRect(hint->contentsRect(), Qt::TextWordWrap, hint->text());
        QVERIFY2(text.height() <= hint->contentsRect().height(),
                 qPrintable(QStringLiteral("the hint needs %1 px, has %2").arg(text.height())
                                .arg(hint->contentsRect().height())));
        // The visible region is clipped by the parents, so it equals the label's full rectangle
        // only when no edge is cut off.
        QCOMPARE(hint->visibleRegion().boundingRect(), hint->rect());
        QCOMPARE(icon->visibleRegion().boundingRect(), icon->rect());
        panel->setInfoText(QString());
        m_window->resize(1280, 728);
    }

    // The settings dialog wears the theme's colour: the current tab's mark
    // and the chosen picture's frame, and nothing of the other theme.
    void settingDialogFollowsTheTheme_data()
    {
        // Each row names the other row's colour as the one that must not appear, so a leftover of
        // the theme before is caught.
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("own");
        QTest::addColumn<QColor>("other");
        QTest::newRow("blue") << 0 << QColor("#006DB7") << QColor("#32B16C");
        QTest::newRow("green") << 1 << QColor("#32B16C") << QColor("#006DB7");
    }

    void settingDialogFollowsTheTheme()
    {
        QFETCH(int, theme);
        QFETCH(QColor, own);
        QFETCH(QColor, other);
        applyLook(1, theme);
        SettingDialog settings(m_window);
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings, patienceMs()));
        auto* bar = settings.findChild<QTabWidget*>("tabWidget_Setting")->tabBar();
        const QImage tabs = grabbed(bar);
        int ownPixels = 0;
        int otherPixels = 0;
        for (int y = 0; y < tabs.height(); ++y) {
            for (int x = 0; x < tabs.width(); ++x) {
                // Only exact matches count, each adding 1. Smoothed pixels that blend the colour
                // with another are not counted on either side.
                ownPixels += tabs.pixelColor(x, y) == own;
                otherPixels += tabs.pixelColor(x, y) == other;
            }
        }
        QVERIFY2(ownPixels > 0, "the current tab is not marked in the theme's colour");
        QCOMPARE(otherPixels, 0);
        auto* chosen = settings.findChild<QAbstractButton*>(theme == 0 ? "pushButton_ThemeBlue" : "pushButton_ThemeGreen");
        QVERIFY(chosen->isChecked());
        const QImage button = grabbed(chosen);
        // Column 0 at half height lies on the left side of the frame, away from the corners; a
        // button 40 high is read at row 20.
        QCOMPARE(button.pixelColor(0, button.height() / 2), own);
        settings.hide();
        m_window->show();
    }

    void textsFitAndReadClearly_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("theme");
        QTest::newRow("English, blue") << 1 << 0;
        QTest::newRow("English, green") << 1 << 1;
        QTest::newRow("Chinese, blue") << 0 << 0;
        QTest::newRow("Chinese, green") << 0 << 1;
    }

    void textsFitAndReadClearly()
    {
        QFETCH(int, language);
        QFETCH(int, theme);
        applyLook(language, theme);

        auto* tabs = m_window->findChild<QTabWidget*>("tabWidget_Funcs");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // Stops when the switch did not take; otherwise the wrong panel would be checked and
            // reported under this number.
            QCOMPARE(tabs->currentIndex(), tab);
            checkEveryPage(m_window, QStringLiteral("main window, tool panel %1").arg(tab));
        }
        tabs->setCurrentIndex(0);
        // The curve and lane-profile windows the toolbar opened, and the dialogs.
        QList<QWidget*> windows = m_resultWindows;
        // The dialogs are built after applyLook, so their texts and layouts start out in the
        // language and theme of the row.
        ImportDialog import(m_window);
        SettingDialog settings(m_window);
        PdfExportDialog report(m_window);
        ParamDialog param(m_window);
        LaneManualDialog lanes(m_window);
        StandardManageDialog standards(m_window);
        StandardDialog standard(m_window);
        ValueDialog value(m_window);
        // Declared before the dialog that takes its address. Locals are destroyed in reverse
        // order, so the item outlives the dialog.
        GraphicsQuantifyRectItem rect(QRect(0, 0, 40, 20), false);
        BandPropertyDialog band(&rect, m_window);
        // Works on a copy of the list: the dialogs die at the end of this row, and m_resultWindows
        // must keep only windows that last.
        windows << &import << &settings << &report << &param << &lanes << &standards << &standard << &value
                << &band;
        for (QWidget* window : windows) {
            checkEveryPage(window, window->metaObject()->className());
            window->hide();
        }
        // checkAlone has hidden the main window and the result windows in turn; the next row and
        // the other tests expect them to be on screen.
        m_window->show();
        for (QWidget* window : m_resultWindows)
            window->show();
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output is included right
// below; without it the test would not link.
QTEST_MAIN(TestReadability)
#include "tst_readability.moc"
