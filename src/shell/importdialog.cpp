/*
 * Each of the three buttons sets imageType and calls openImage, which asks for the file and closes
 * the dialog as accepted once one is chosen. The start folder comes from the options shared
 * through CI_MainControl.
 */
#include "importdialog.h"
#include "ui_importdialog.h"

#include "ci_maincontrol.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDebug>

ImportDialog::ImportDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ImportDialog)
{
    // setupUi also connects the on_<object>_clicked slots by name, so renaming a button or its
    // slot breaks the link without a compile error.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral(" "));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    mainCtrl = CI_MainControl::instance();
}

ImportDialog::~ImportDialog()
{
    delete ui;
}

void ImportDialog::on_pushButton_ImportWB_clicked()
{
    imageType = WesternBlot;
    openImage();
}

void ImportDialog::on_pushButton_ImportGel_clicked()
{
    imageType = Gel;
    openImage();
}

void ImportDialog::on_pushButton_ImportOthers_clicked()
{
    imageType = Others;
    openImage();
}

void ImportDialog::openImage()
{
    UserOpts& opts = mainCtrl->userOpts;
    opts.readOption(ImportPath);
    const QString exampleFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/example");
    QString startFolder = opts.importPath;
    // Other pictures always start among the examples; only gels and blots share a remembered folder.
    if (startFolder.isEmpty() || imageType == Others)
        startFolder = exampleFolder;
    qDebug() << "importPath:" << startFolder;

    imageName = Prompter::instance().openFile(this, tr("Open Image"), startFolder,
                                              QStringLiteral("*.tif;;*.bmp;;*.jpg;;*.png"));
    if (imageName.isEmpty())
        return; // the user may press a button again

    // The slash is kept: for "/data/a.tif" index is 5 and left(6) gives "/data/". Without a slash
    // index is -1 and the folder becomes empty, which the start folder check replaces by the
    // examples.
    const int index = imageName.lastIndexOf(QLatin1Char('/'));
    qDebug() << "index:" << index;
    opts.importPath = imageName.left(index + 1);
    if (imageType != Others)
        opts.writeOption(ImportPath);
    accept();
}
