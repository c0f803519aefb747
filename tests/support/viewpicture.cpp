/*
 * Draws widgets into image files for a person to look at and counts pixels of roughly a given
 * colour, so a test can check a drawing without comparing it exactly.
 */
#include "viewpicture.h"

#include <QColor>
#include <QDir>
#include <QWidget>

#include <cstdlib>

QString artifactPath(const QString& fileName)
{
    const QString folder = qEnvironmentVariable("BV_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    return folder + u'/' + fileName;
}

QImage renderToArtifact(QWidget& widget, const QString& name)
{
    widget.show();
    const QImage image = widget.grab().toImage();
    image.save(artifactPath(name + QStringLiteral(".png")));
    return image;
}

int pixelsNear(const QImage& image, const QRect& area, QColor colour)
{
    int count = 0;
    // Clipping keeps pixelColor inside the picture; an area wholly outside it leaves an empty
    // rectangle, and the count is 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The limit is exclusive: for a red of 100, 41 to 159 match.
            if (std::abs(pixel.red() - colour.red()) < 60 && std::abs(pixel.green() - colour.green()) < 60
                && std::abs(pixel.blue() - colour.blue()) < 60)
                ++count;
        }
    }
    return count;
}
