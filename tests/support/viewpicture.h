#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

// The widget drawn offscreen, kept as BV_BINARY_DIR/artifacts/<name>.png for a person to look at.
QImage renderToArtifact(QWidget& widget, const QString& name);

// Pixels in the area of the picture whose colour is near the given one (each channel within 60).
int pixelsNear(const QImage& image, const QRect& area, QColor colour);
