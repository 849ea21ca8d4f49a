#pragma once
// Asks what kind of picture is imported (gel, Western blot or other) and
// which file; remembers the folder of gel and Western-blot files for the next
// import. Loads nothing itself.

#include "globalproperties.h"

#include <QDialog>

class CI_MainControl;

namespace Ui {
class ImportDialog;
}

class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ImportDialog(QWidget* parent = nullptr);
    ~ImportDialog() override;

    // Valid once exec() returned Accepted.
    QString getImageName() const { return imageName; }
    int getImageType() const { return imageType; }

private slots:
    void on_pushButton_ImportWB_clicked();
    void on_pushButton_ImportGel_clicked();
    void on_pushButton_ImportOthers_clicked();

private:
    void openImage();

    Ui::ImportDialog* ui;
    CI_MainControl* mainCtrl;
    QString imageName;
    int imageType = Gel;
};
