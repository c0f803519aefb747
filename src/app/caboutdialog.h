#pragma once

#include <QDialog>

// The about box: the program title with its version (and the report viewer's, in the
// distribution that ships it) and a line on what the program is.
class CAbout : public QDialog {
    Q_OBJECT

public:
    CAbout(int distributionFlag, const QString& viewerVersionText, QWidget* parent = nullptr);

    // The first text of the box.
    static QString versionText(int distributionFlag, const QString& viewerVersionText);
};
