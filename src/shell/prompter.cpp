#include "prompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPushButton>

namespace {
std::unique_ptr<Prompter>& current()
{
    static std::unique_ptr<Prompter> prompter;
    return prompter;
}
} // namespace

Prompter& Prompter::instance()
{
    auto& p = current();
    if (!p)
        p = std::make_unique<QtPrompter>();
    return *p;
}

void Prompter::install(std::unique_ptr<Prompter> prompter)
{
    current() = std::move(prompter);
}

bool QtPrompter::askYesNo(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QObject::tr("Yes"));
    box.button(QMessageBox::No)->setText(QObject::tr("No"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setDown(true);
    return box.exec() == QMessageBox::Yes;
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
