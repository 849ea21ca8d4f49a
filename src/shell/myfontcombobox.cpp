/*
 * Shows a list widget as the popup of a combo box, so the icon and font set on each list item are
 * used for its entry.
 */
#include "myfontcombobox.h"

#include <QListWidget>

MyFontComboBox::MyFontComboBox(QWidget* parent)
    : QComboBox(parent)
{
    listWidget = new QListWidget(this);
    // A QListWidget keeps its own model, so the combo must adopt that model before it takes the
    // list as its view.
    setModel(listWidget->model());
    setView(listWidget);
    addFontItems({QStringLiteral("Alibaba PuHuiTi 2.0"), QStringLiteral("隶书"), QStringLiteral("幼圆"),
                  QStringLiteral("Times New Roman")});
}

MyFontComboBox::~MyFontComboBox() = default;

void MyFontComboBox::addFontItems(const QStringList& families)
{
    const QIcon icon(QStringLiteral(":/Images/fonticon.png"));
    for (const QString& family : families) {
        auto* item = new QListWidgetItem(icon, family);
        QFont font;
        font.setFamily(family);
        item->setFont(font);
        listWidget->addItem(item);
    }
}
