/*
 * Holds the one prompter that callers reach through instance() and that install() can exchange.
 * The default implementation passes file, colour and notice requests straight to the Qt dialogs.
 * Its two kinds of question share ask(), which builds the box and returns the chosen button, and
 * each caller then maps that number to its own answer.
 */
#include "prompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace {
// Function-local storage, created on first use; it stays null until instance() fills it or
// install() sets it.
std::unique_ptr<Prompter>& current()
{
    static std::unique_ptr<Prompter> prompter;
    return prompter;
}

// The Yes button is drawn pressed and has the focus, so Escape reaches it
// first, and a pressed button takes Escape as "let go" and swallows it: the
// box stayed open. Escape on that button clicks the escape button instead.
class EscapeClicks : public QObject
{
public:
    // The escape button is only borrowed. The filter is a child of the same box, so both go away
    // together.
    EscapeClicks(QAbstractButton* escape, QObject* parent)
        : QObject(parent)
        , escape(escape)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            escape->click();
            // Returning true ends the event here, so the pressed button never sees the key.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* escape;
};

// Yes drawn pressed and the default; Escape and closing the box click escape.
int ask(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    // buttons must contain Yes, No and the escape button, because their pointers are used without
    // a check; only Cancel may be absent.
    QMessageBox box(icon, title, text, buttons, parent);
    box.button(QMessageBox::Yes)->setText(QObject::tr("Yes"));
    box.button(QMessageBox::No)->setText(QObject::tr("No"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QObject::tr("Cancel"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(escape);
    box.button(QMessageBox::Yes)->setDown(true);
    box.button(QMessageBox::Yes)->installEventFilter(new EscapeClicks(box.button(escape), &box));
    return box.exec();
}
} // namespace

Prompter& Prompter::instance()
{
    // Creating the default here also serves install(nullptr): the next call finds no prompter and
    // makes a new Qt one.
    auto& p = current();
    if (!p)
        p = std::make_unique<QtPrompter>();
    return *p;
}

void Prompter::install(std::unique_ptr<Prompter> prompter)
{
    // The former prompter is destroyed by this assignment, so a reference obtained earlier from
    // instance() must not be used afterwards.
    current() = std::move(prompter);
}

bool QtPrompter::askYesNo(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    return ask(parent, title, text, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QMessageBox::StandardButton QtPrompter::askYesNoCancel(QWidget* parent, const QString& title, const QString& text,
                                                       QMessageBox::Icon icon)
{
    const int answer = ask(parent, title, text, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Cancel);
    // exec() returns a plain int; whatever is neither Yes nor No is reported as Cancel, so callers
    // handle just three answers.
    return answer == QMessageBox::Yes || answer == QMessageBox::No ? QMessageBox::StandardButton(answer)
                                                                   : QMessageBox::Cancel;
}

void QtPrompter::warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void QtPrompter::inform(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

QString QtPrompter::openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList QtPrompter::openFiles(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString QtPrompter::saveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                             QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

QColor QtPrompter::pickColor(const QColor& initial, QWidget* parent, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title);
}
