#pragma once

#include "globalproperties.h"

#include <QFrame>
#include <QTimer>
#include <QUuid>

class CI_MainControl;
class QButtonGroup;

namespace Ui {
class MWAnalyzeToolFrame;
}

// Tool panel of the molecular-weight tab: shows the current standard, lets
// the user choose another in the standards dialog, and picks the fit of the
// molecular-weight curve, which is kept as a user option.
class MWAnalyzeToolFrame : public QFrame
{
    Q_OBJECT
public:
    explicit MWAnalyzeToolFrame(QWidget* parent = nullptr);
    ~MWAnalyzeToolFrame() override;

    // Shows the standard the database marks current.
    void loadCurrentStandard();
    void setInfoText(const QString& text);

    QUuid currentStandardUuid;

signals:
    void sig_ChooseChange();
    void sig_UpdateMWCurveType(CurveType curveType);

public slots:
    void on_pushButton_Choose_clicked();
    void buttonClickedHandle(int id);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Clicks the button of the stored fit; a number that names no fit counts as the log-linear one.
    void applyStoredCurveType();

    Ui::MWAnalyzeToolFrame* ui;
    CI_MainControl* mainCtrl;
    QButtonGroup* curveTypeGroup;
    QTimer timer;
};
