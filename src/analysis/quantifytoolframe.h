#pragma once

#include <QFrame>

namespace Ui {
class QuantifyToolFrame;
}

// Tool panel of the quantify tab: the calibrated quantity of the reference band
// and the Select button that lets the next click pick that band.
class QuantifyToolFrame : public QFrame
{
    Q_OBJECT
public:
    explicit QuantifyToolFrame(QWidget* parent = nullptr);
    ~QuantifyToolFrame() override;

    // A mode hint also shows Select pressed; an empty one releases it.
    void setInfoText(const QString& text);

signals:
    void sig_QuantifySelect(double cbQuatity);
    void sig_UpdateQuantify(double cbQuatity);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pushButton_QuantifySelect_clicked();
    void on_doubleSpinBox_CbQuatity_valueChanged(double value);

private:
    Ui::QuantifyToolFrame* ui;
};
