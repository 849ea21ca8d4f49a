/*
 * Answers each prompt from its queue, or with a fixed default when the queue is empty, so no call
 * waits for a user. Each question is recorded in asked before its answer is taken, including those
 * that get the default.
 */
#include "scriptedprompter.h"

ScriptedPrompter* ScriptedPrompter::install()
{
    auto prompter = std::make_unique<ScriptedPrompter>();
    // Taken before the move, which leaves prompter empty; ownership passes to install().
    ScriptedPrompter* raw = prompter.get();
    Prompter::install(std::move(prompter));
    return raw;
}

bool ScriptedPrompter::askYesNo(QWidget*, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    // Building the record also samples the busy cursor, so it must happen while the question is
    // being asked.
    asked.append({QStringLiteral("ask"), title, text, QString(), icon});
    return answers.isEmpty() ? false : answers.dequeue();
}

QMessageBox::StandardButton ScriptedPrompter::askYesNoCancel(QWidget* parent, const QString& title,
                                                             const QString& text, QMessageBox::Icon icon)
{
    // askYesNo() makes the record on this path, so returning before the append keeps it to one per
    // question. Cancel can come only from choices.
    if (choices.isEmpty())
        return askYesNo(parent, title, text, icon) ? QMessageBox::Yes : QMessageBox::No;
    asked.append({QStringLiteral("ask"), title, text, QString(), icon});
    return choices.dequeue();
}

void ScriptedPrompter::warn(QWidget*, const QString& title, const QString& text)
{
    asked.append({QStringLiteral("warn"), title, text, QString(), QMessageBox::Warning});
}

void ScriptedPrompter::inform(QWidget*, const QString& title, const QString& text)
{
    asked.append({QStringLiteral("inform"), title, text, QString(), QMessageBox::Information});
}

QString ScriptedPrompter::openFile(QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    asked.append({QStringLiteral("open"), caption, filter, dir});
    return files.isEmpty() ? QString() : files.dequeue();
}

QStringList ScriptedPrompter::openFiles(QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    asked.append({QStringLiteral("openMany"), caption, filter, dir});
    return fileLists.isEmpty() ? QStringList() : fileLists.dequeue();
}

QString ScriptedPrompter::saveFile(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                                   QString* selectedFilter)
{
    PromptRecord record {QStringLiteral("save"), caption, filter, dir};
    // Read before the filter is overwritten below.
    record.preselected = selectedFilter ? *selectedFilter : QString();
    asked.append(record);
    const QString kept = record.preselected.isEmpty() ? filter : record.preselected;
    // A queued filter is used up even when the caller passes no selectedFilter.
    const QString chosen = saveFilters.isEmpty() ? kept : saveFilters.dequeue();
    // Set even when the file answer is empty.
    if (selectedFilter)
        *selectedFilter = chosen;
    return files.isEmpty() ? QString() : files.dequeue();
}

QColor ScriptedPrompter::pickColor(const QColor&, QWidget*, const QString& title)
{
    asked.append({QStringLiteral("color"), title});
    return colors.isEmpty() ? QColor() : colors.dequeue();
}
