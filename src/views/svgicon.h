#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

// An icon drawn from an SVG resource at the given size (and twice it, for dense screens); a null
// icon when the resource is missing or not a picture.
QIcon svgIcon(const QString& resourcePath, QSize size);

// The pictures of the instrument tree, by image index (the status lines use their style code:
// 9 ordinary, 6 alarm); a null icon for an index without a picture.
QIcon treeIcon(int imageIndex);
