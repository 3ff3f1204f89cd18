#pragma once

#include "report/UdajePrehladu.h"

#include <QDialog>

#include <memory>

class QBarSet;
class QChart;
class QChartView;
class QValueAxis;
class DepartmentView;

namespace Ui {
class TFormPrehladPredaja;
}

// "Prehľad predaja": the takings of each month of a chosen year as a bar chart, and the ten
// best-selling albums of the whole year or one of its months. The chart can be saved as a PNG.
class TFormPrehladPredaja final : public QDialog {
    Q_OBJECT

public:
    TFormPrehladPredaja(const DepartmentView& oddelenie, QWidget* parent);
    ~TFormPrehladPredaja() override;

    QChartView* Graf() const { return GrafTrzieb; }
    // The takings of the months as the chart shows them (January first).
    QBarSet* StlpceTrzieb() const { return Trzby; }
    const UdajePrehladu& Udaje() const { return Udaje_; }

private:
    // Computes the figures of the chosen year and period and shows them.
    void Zobraz();
    void ButtonUlozitGrafClick();

    const DepartmentView& Oddelenie_;
    std::unique_ptr<Ui::TFormPrehladPredaja> ui;
    UdajePrehladu Udaje_;
    QChart* Chart = nullptr;
    QChartView* GrafTrzieb = nullptr;
    QBarSet* Trzby = nullptr;
    QValueAxis* OsTrzieb = nullptr;
};
