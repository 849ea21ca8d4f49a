/*
 * Lets the user pick theme and language with two exclusive button groups and hands each choice to
 * the main control. Opening the dialog takes the same path as a user's choice: initButtons()
 * clicks the button of the stored setting, and its slot applies it. A language change comes back
 * as an event, on which the dialog renews its own texts.
 */
#include "settingdialog.h"
#include "ui_settingdialog.h"

#include "ci_maincontrol.h"
#include "filenamecodec.h"
#include "globalproperties.h"
#include "prompter.h"
#include "startup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

SettingDialog::SettingDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::SettingDialog)
{
    ui->setupUi(this);
    mainCtrl = CI_MainControl::instance();
    setWindowTitle(tr("Setting"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    themeGroup = new QButtonGroup(this);
    themeGroup->setExclusive(true);
    themeGroup->addButton(ui->pushButton_ThemeBlue);
    themeGroup->addButton(ui->pushButton_ThemeGreen);
    languageGroup = new QButtonGroup(this);
    languageGroup->setExclusive(true);
    languageGroup->addButton(ui->pushButton_Chinese);
    languageGroup->addButton(ui->pushButton_English);

    // Comes after setupUi(), the main control and the groups, because the clicks run slots that
    // use mainCtrl at once.
    initButtons();
    ui->label_Version->setText(aboutText());
}

SettingDialog::~SettingDialog()
{
    delete ui;
}

QString SettingDialog::aboutText()
{
    return tr("Version: %1").arg(VERSION_TEXT) + QLatin1Char('\n')
           + tr("Copyright (C) corvane. All rights reserved.");
}

void SettingDialog::initButtons()
{
    // Real clicks: opening the dialog applies the stored theme and language once more.
    mainCtrl->userOpts.readOption(ThemeID);
    // A stored theme other than 0 or 1 clicks neither button, so no theme is applied; an unknown
    // language below ends the program instead.
    if (mainCtrl->userOpts.themeID == 0)
        ui->pushButton_ThemeBlue->click();
    else if (mainCtrl->userOpts.themeID == 1)
        ui->pushButton_ThemeGreen->click();

    switch (mainCtrl->getLanguageID()) {
    case 0: ui->pushButton_Chinese->click(); break;
    case 1: ui->pushButton_English->click(); break;
    default: qFatal("Unknow Language.");
    }
}

void SettingDialog::applyTheme(int themeID)
{
    mainCtrl->setThemeID(themeID);
    // Set on the application, so open windows change their look too, not just this dialog.
    qApp->setStyleSheet(themeStyleSheet(themeID));
}

void SettingDialog::on_pushButton_ThemeBlue_clicked(bool checked)
{
    // Slots act only for the button that ends up checked, so one choice applies one setting.
    if (checked)
        applyTheme(0);
}

void SettingDialog::on_pushButton_ThemeGreen_clicked(bool checked)
{
    if (checked)
        applyTheme(1);
}

void SettingDialog::on_pushButton_Chinese_clicked(bool checked)
{
    if (checked)
        mainCtrl->setLanguageID(0);
}

void SettingDialog::on_pushButton_English_clicked(bool checked)
{
    if (checked)
        mainCtrl->setLanguageID(1);
}

void SettingDialog::on_pushButton_UserManual_clicked()
{
    // The manual is looked up relative to the program's folder, not the working directory.
    const QString path =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/document/user_manual.pdf")).absolutePath();
    // The desktop may report success for a file that is not there; look first.
    if (!QFileInfo(path).isFile() || !QDesktopServices::openUrl(localFileUrl(path)))
        Prompter::instance().warn(this, tr("Warning"), tr("Open user manual failed. Please make sure a PDF viewer is installed."));
}

void SettingDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi() restores the form's own texts, so the title and the version text set in
        // code must follow it.
        ui->retranslateUi(this);
        setWindowTitle(tr("Setting"));
        ui->label_Version->setText(aboutText());
    }
    event->accept();
}
