#pragma once
// Edits the band type, quantity, custom mark and reference flag of one
// quantify rectangle; the caller reads the answers after acceptance.

#include <QDialog>
#include <QString>

class GraphicsQuantifyRectItem;
class QButtonGroup;

namespace Ui {
class BandPropertyDialog;
}

class BandPropertyDialog : public QDialog
{
    Q_OBJECT

public:
    BandPropertyDialog(GraphicsQuantifyRectItem* rect, QWidget* parent = nullptr);
    ~BandPropertyDialog() override;

    int checkedBandType() const;
    double enteredQuantity() const;
    QString enteredCustomMark() const;
    bool isReferenceChecked() const;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pushButton_OK_clicked();
    void on_pushButton_Cancel_clicked();
    void buttonClickedHandle(int id);

private:
    Ui::BandPropertyDialog* ui;
    GraphicsQuantifyRectItem* rectItem; // not owned
    QButtonGroup* buttonGroup;
};
