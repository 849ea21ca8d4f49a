/*
 * Ties the buttons of the molecular-weight tab to the user options and to the table of standards.
 * A click on a fit button stores its id and announces the fit; the constructor starts a timer that
 * replays the stored choice through the same click. Choosing a standard moves the current mark
 * between two database rows, then updates the panel and emits sig_ChooseChange.
 * currentStandardUuid mirrors the row shown, so loadCurrentStandard has to refresh it whenever the
 * table may have changed elsewhere.
 */
#include "mwanalyzetoolframe.h"
#include "ui_mwanalyzetoolframe.h"

#include "ci_maincontrol.h"
#include "currentstandard.h"
#include "infohint.h"
#include "prompter.h"
#include "standardinfo.h"
#include "standardinfodb.h"
#include "standardmanagedialog.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <memory>

namespace {
bool sameStandard(const CurrentStandard& a, const CurrentStandard& b)
{
    // Entries are already trimmed, so an edit from 7,8 to 7, 8 is no change, while a query that
    // failed only once is one.
    return a.queried == b.queried && a.found == b.found && a.name == b.name && a.unitType == b.unitType
           && a.values == b.values;
}
} // namespace

MWAnalyzeToolFrame::MWAnalyzeToolFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::MWAnalyzeToolFrame)
{
    ui->setupUi(this);
    mainCtrl = CI_MainControl::instance();
    mainCtrl->userOpts.readOption(MWCurveType);

    curveTypeGroup = new QButtonGroup(this);
    curveTypeGroup->setExclusive(true);
    // The ids are the CurveType values, which lets buttonClickedHandle cast an id straight back.
    curveTypeGroup->addButton(ui->radioButton_LogLinerFit, LogLinerFit);
    curveTypeGroup->addButton(ui->radioButton_LogPiecewiseLiner, LogPiecewiseLiner);
    connect(curveTypeGroup, &QButtonGroup::idClicked, this, &MWAnalyzeToolFrame::buttonClickedHandle);

    InfoHint::setIcon(ui->label_InfoPic);
    ui->label_InfoPic->hide();

    // No receiver can be connected to sig_UpdateMWCurveType while the constructor runs, so the
    // first click waits until the event loop has run for a while.
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &MWAnalyzeToolFrame::applyStoredCurveType);
    timer.start(500);
}

MWAnalyzeToolFrame::~MWAnalyzeToolFrame()
{
    delete ui;
}

void MWAnalyzeToolFrame::applyStoredCurveType()
{
    const int stored = mainCtrl->userOpts.mwCurveType;
    const int id = stored == LogPiecewiseLiner ? LogPiecewiseLiner : LogLinerFit;
    // A click, not setChecked, because idClicked follows clicks; it also overwrites an unknown
    // stored number.
    curveTypeGroup->button(id)->click();
}

void MWAnalyzeToolFrame::buttonClickedHandle(int id)
{
    mainCtrl->userOpts.mwCurveType = id;
    mainCtrl->userOpts.writeOption(MWCurveType);
    emit sig_UpdateMWCurveType(static_cast<CurveType>(id));
}

void MWAnalyzeToolFrame::loadCurrentStandard()
{
    const std::unique_ptr<QList<StandardInfo>> all(mainCtrl->standardInfoDB->selectAllStandards());
    if (!all)
        return;
    // With no standard marked current (the current one was deleted) the
    // panel shows none, as the results use none.
    QString name;
    QUuid uuid;
    // No early exit: the last marked row wins, as in currentStandard.
    for (const StandardInfo& info : *all) {
        if (info.isCurStandard) {
            name = info.standardName;
            uuid = info.uuid;
        }
    }
    ui->lineEdit_Standard->setText(name);
    currentStandardUuid = uuid;
}

void MWAnalyzeToolFrame::on_pushButton_Choose_clicked()
{
    StandardInfoDB* db = mainCtrl->standardInfoDB;
    const CurrentStandard before = currentStandard(db);
    StandardManageDialog dialog(this);
    dialog.selectStandard(currentStandardUuid);
    if (dialog.exec() == QDialog::Accepted) {
        const QUuid chosenUuid = dialog.standardUuid;
        const std::unique_ptr<StandardInfo> chosen(db->selectStandard(chosenUuid));
        if (chosen) {
            chosen->isCurStandard = true;
            // Marked before the old one is unmarked, so one standard is always current.
            bool made = db->updateStandard(*chosen);
            // Choosing the same row again must skip this step, or it would clear the mark just
            // set.
            if (made && chosenUuid != currentStandardUuid) {
                const std::unique_ptr<StandardInfo> previous(db->selectStandard(currentStandardUuid));
                if (previous) {
                    previous->isCurStandard = false;
                    made = db->updateStandard(*previous);
                    if (!made) {
                        // Takes the new mark back, since the old row kept its own; the code then
                        // warns and reloads.
                        chosen->isCurStandard = false;
                        db->updateStandard(*chosen);
                    }
                }
            }
            if (made) {
                ui->lineEdit_Standard->setText(chosen->standardName);
                currentStandardUuid = chosenUuid;
                emit sig_ChooseChange();
                return;
            }
            Prompter::instance().warn(this, tr("Warning"), tr("The standard could not be made current."));
        }
    }
    // Nothing chosen. The current standard may still have been edited or
    // deleted in the dialog: show what is stored, and let the results follow
    // only when their standard changed.
    loadCurrentStandard();
    if (!sameStandard(before, currentStandard(db)))
        emit sig_ChooseChange();
}

void MWAnalyzeToolFrame::setInfoText(const QString& text)
{
    InfoHint::show(ui->label_InfoPic, ui->label_Infotext, text);
}

void MWAnalyzeToolFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The hint came as finished text in the old language, so it is dropped.
        ui->label_Infotext->clear();
    }
    event->accept();
}
