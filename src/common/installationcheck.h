#pragma once

#include <QString>

// The report viewer's installation as its "Lumaplot.ini" (section Lumaplot) tells it.
struct ViewerRelease {
    QString version; // "%d.%02d.%04d" of Major, Minor, Build; "0.00.0000" without the file
    QString date;    // InstallDate, at most 64 characters
};

ViewerRelease readViewerRelease(const QString& programDirectory);

// When the release differs from the one last registered in the profile, marks the profile for
// the loader program and runs it from programDirectory (skipped when missing). The loader, not
// this program, registers the new release. Returns whether the installation changed.
bool checkInstallation(const QString& programDirectory);
