#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

// An icon drawn from an SVG resource at the given size (and twice it, for dense screens); a null
// icon when the resource is missing or not a picture.
QIcon svgIcon(const QString& resourcePath, QSize size);
