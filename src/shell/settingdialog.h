#pragma once
// Switches the colour theme and the language at once and stores them, opens
// the user manual and shows the version. Left by closing it.

#include <QDialog>

class CI_MainControl;
class QButtonGroup;

namespace Ui {
class SettingDialog;
}

class SettingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingDialog(QWidget* parent = nullptr);
    ~SettingDialog() override;

    // Version line and rights notice of the About tab.
    static QString aboutText();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pushButton_UserManual_clicked();
    void on_pushButton_ThemeBlue_clicked(bool checked);
    void on_pushButton_ThemeGreen_clicked(bool checked);
    void on_pushButton_Chinese_clicked(bool checked);
    void on_pushButton_English_clicked(bool checked);

private:
    void initButtons();
    void applyTheme(int themeID);

    Ui::SettingDialog* ui;
    CI_MainControl* mainCtrl;
    QButtonGroup* themeGroup;
    QButtonGroup* languageGroup;
};
