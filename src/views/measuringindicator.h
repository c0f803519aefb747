#pragma once

#include <QWidget>

// The small moving picture the configuration form shows while a measurement runs: a meter whose
// needle swings from one side to the other at every step, so a person sees the tester is busy.
class MeasuringIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 32;

    explicit MeasuringIndicator(QWidget* parent = nullptr);

    // The other of the two pictures.
    void advance();
    int phase() const { return phase_; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int phase_ = 0;
};
