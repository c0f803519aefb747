#include "svgicon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The pictures live in this static library, whose resource initialiser nothing else pulls in.
// Outside any namespace, as the initialiser's declaration must be.
static void loadIconResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(loaded);
}

QIcon svgIcon(const QString& resourcePath, QSize size)
{
    loadIconResources();
    QSvgRenderer renderer(resourcePath);
    if (!renderer.isValid())
        return {};
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon treeIcon(int imageIndex)
{
    constexpr QSize treeIconSize(16, 16);
    return svgIcon(QStringLiteral(":/icons/tree/%1.svg").arg(imageIndex), treeIconSize);
}
