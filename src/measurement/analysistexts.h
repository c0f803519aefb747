#pragma once

#include "measurement/sessionanalysis.h"

#include <QStringList>

// A session's analysis as lines of text from the string table: a heading with the session's
// number, then the 61.8 % rule and the plateau check, the slope method, or the sounding's
// readings and its two-layer model. Empty when there is no analysis.
QStringList analysisTexts(const SessionAnalysis& analysis, int sessionNumber);
