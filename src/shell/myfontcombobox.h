#pragma once

#include <QComboBox>

class QListWidget;

// Font family list of the annotation text; every entry is drawn in its own family.
class MyFontComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MyFontComboBox(QWidget* parent = nullptr);
    ~MyFontComboBox() override;

    void addFontItems(const QStringList& families);

private:
    QListWidget* listWidget = nullptr;
};
