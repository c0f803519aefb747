#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

// Where a test keeps a file for a person to look at: BV_BINARY_DIR/artifacts/<fileName>.
QString artifactPath(const QString& fileName);

// The widget drawn offscreen, kept as BV_BINARY_DIR/artifacts/<name>.png for a person to look at.
QImage renderToArtifact(QWidget& widget, const QString& name);

// Pixels in the area of the picture whose colour is near the given one (each channel within 60).
int pixelsNear(const QImage& image, const QRect& area, QColor colour);
