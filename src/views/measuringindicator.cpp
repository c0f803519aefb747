#include "views/measuringindicator.h"

#include <QPainter>

MeasuringIndicator::MeasuringIndicator(QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
}

void MeasuringIndicator::advance()
{
    phase_ = 1 - phase_;
    update();
}

void MeasuringIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    painter.setBrush(QColor(0xf0, 0xc0, 0x30));
    painter.drawRoundedRect(QRectF(2, 2, side - 4, side - 4), 4, 4);
    // The needle leans left in one picture and right in the other.
    const QPointF pivot(side / 2.0, side - 7.0);
    const QPointF tip(phase_ == 0 ? side * 0.25 : side * 0.75, 8.0);
    painter.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(pivot, tip);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(pivot, 2.5, 2.5);
}
