#pragma once

#include <QString>

class CRealTimeData;

// The noise voltage of the latest live record on the input the form shows (S when sInput, else
// H), as "Tensione di rumore=1.25 V"; "=0" while no record carries it.
QString noiseVoltageText(const CRealTimeData& data, int function, bool sInput, bool oldFirmware);
// The text before any record: "Tensione di rumore=0".
QString noNoiseVoltageText();
