#pragma once
// A Prompter for headless tests: answers come from queues the test fills, and
// every question asked is recorded so the test can check its title and text.

#include "prompter.h"

#include <QGuiApplication>
#include <QList>
#include <QQueue>

struct PromptRecord
{
    QString kind; // "ask", "warn", "inform", "open", "openMany", "save", "color"
    QString title;
    QString text; // message text, or the file filter for file dialogs
    QString dir;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Whether the busy cursor was shown over the question: it never should be.
    bool underBusyCursor =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::overrideCursor();
    QString preselected; // the filter a save dialog opened with; empty: its first
};

class ScriptedPrompter : public Prompter
{
public:
    // Installs a fresh ScriptedPrompter as the process-wide prompter and returns it.
    static ScriptedPrompter* install();

    QQueue<bool> answers;        // askYesNo; empty queue answers No
    // askYesNoCancel; an empty queue takes the next of answers: Yes or No.
    QQueue<QMessageBox::StandardButton> choices;
    QQueue<QString> files;       // openFile and saveFile; empty queue answers ""
    // The filter saveFile reports as chosen; empty queue: the one it opened
    // with, as a user who keeps it, or the whole filter when none.
    QQueue<QString> saveFilters;
    QQueue<QStringList> fileLists;
    QQueue<QColor> colors;       // empty queue answers an invalid colour
    QList<PromptRecord> asked;

    bool askYesNo(QWidget*, const QString& title, const QString& text, QMessageBox::Icon icon) override;
    QMessageBox::StandardButton askYesNoCancel(QWidget*, const QString& title, const QString& text,
                                               QMessageBox::Icon icon) override;
    void warn(QWidget*, const QString& title, const QString& text) override;
    void inform(QWidget*, const QString& title, const QString& text) override;
    QString openFile(QWidget*, const QString& caption, const QString& dir, const QString& filter) override;
    QStringList openFiles(QWidget*, const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFile(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                     QString* selectedFilter) override;
    QColor pickColor(const QColor& initial, QWidget*, const QString& title) override;
};
