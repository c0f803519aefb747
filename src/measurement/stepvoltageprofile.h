#pragma once

#include <QList>
#include <QtGlobal>

#include <map>

// The step-voltage profile of a soil-potential distance profile: for every whole metre up to the
// last measured distance, the potential difference to the metre before, per unit of current. The
// potential falls as 1/m before the first point; its product with 2 pi m is interpolated linearly
// between measured points.
struct SoilPotentialPoint {
    double distanceMetres;
    double resistance;
};

// Keys are metres x 1000. Non-finite points are skipped and the profile never reaches past
// maxStepVoltageMetres, whatever the distances hold.
inline constexpr int maxStepVoltageMetres = 10000;
std::map<qint64, double> stepVoltageProfile(const QList<SoilPotentialPoint>& points);
