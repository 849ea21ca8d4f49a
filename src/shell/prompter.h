#pragma once
// Every message box, file dialog and colour dialog of the program goes through
// the one process-wide Prompter, so tests can answer them headless and read
// what was asked. QtPrompter is the real implementation and the default.

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

class Prompter
{
public:
    virtual ~Prompter() = default;

    // A question with the translated buttons "Yes" and "No", Yes drawn pressed;
    // only Yes answers true (No, Escape or closing the box decline).
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text,
                          QMessageBox::Icon icon = QMessageBox::Warning) = 0;
    // The same question with a third button, "Cancel": answers Yes, No or
    // Cancel, and Escape or closing the box answer Cancel.
    virtual QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& title, const QString& text,
                                                       QMessageBox::Icon icon = QMessageBox::Warning) = 0;
    // A notice with a single OK button.
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void inform(QWidget* parent, const QString& title, const QString& text) = 0;

    virtual QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) = 0;
    virtual QStringList openFiles(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter) = 0;
    // dir may end in a file name, which the dialog then shows. selectedFilter,
    // when given, receives the filter the user picked; one it holds already
    // is the filter the dialog opens with.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter, QString* selectedFilter = nullptr) = 0;
    // An invalid colour means the user cancelled.
    virtual QColor pickColor(const QColor& initial, QWidget* parent, const QString& title) = 0;

    static Prompter& instance();
    // Replaces the process-wide prompter (tests); null restores the Qt one.
    static void install(std::unique_ptr<Prompter> prompter);
};

class QtPrompter : public Prompter
{
public:
    bool askYesNo(QWidget* parent, const QString& title, const QString& text,
                  QMessageBox::Icon icon = QMessageBox::Warning) override;
    QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::Icon icon = QMessageBox::Warning) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override;
    QStringList openFiles(QWidget* parent, const QString& caption, const QString& dir,
                          const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter, QString* selectedFilter = nullptr) override;
    QColor pickColor(const QColor& initial, QWidget* parent, const QString& title) override;
};
