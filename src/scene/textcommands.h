#pragma once
// Undo commands for the words, rotation, font and colour of annotation texts
// and the pen of arrows. The handler applies the change first; each command
// reads the new values from the items when it is built.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPen>
#include <QString>
#include <QUndoCommand>

class QGraphicsItem;
class QGraphicsScene;
class QGraphicsTextItem;

// The words of one text item.
class TextChangeCommand : public QUndoCommand
{
public:
    TextChangeCommand(QGraphicsItem* item, const QString& oldText, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    QGraphicsTextItem* textItem;
    QString oldText;
    QString newText;
};

// The rotation of text items.
class RotateTextCommand : public QUndoCommand
{
public:
    RotateTextCommand(QGraphicsScene* scene, const QList<QGraphicsItem*>& items, const QList<double>& oldAngles,
                      QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    void apply(const QList<double>& angles);

    QGraphicsScene* scene;
    QList<QGraphicsItem*> items;
    QList<double> oldAngles;
    QList<double> newAngles;
};

// The font of the selected text items.
class FontCommand : public QUndoCommand
{
public:
    FontCommand(QGraphicsScene* scene, const QList<QFont>& oldFonts, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    void apply(const QList<QFont>& fonts);

    QGraphicsScene* scene;
    QList<QGraphicsItem*> items;
    QList<QFont> oldFonts;
    QList<QFont> newFonts;
};

// The whole pen of the selected arrows.
class ArrowlineWidthCommand : public QUndoCommand
{
public:
    ArrowlineWidthCommand(QGraphicsScene* scene, const QList<QPen>& oldPens, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    void apply(const QList<QPen>& pens);

    QGraphicsScene* scene;
    QList<QGraphicsItem*> items;
    QList<QPen> oldPens;
    QList<QPen> newPens;
};

// The colour of the selected text items or of the selected arrows.
class ColorCommand : public QUndoCommand
{
public:
    ColorCommand(QGraphicsScene* scene, const QList<QColor>& oldColors, int itemType, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    void apply(const QList<QColor>& colors);

    QGraphicsScene* scene;
    QList<QGraphicsItem*> items;
    QList<QColor> oldColors;
    QList<QColor> newColors;
    int itemType;
};
