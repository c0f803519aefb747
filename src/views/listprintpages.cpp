#include "views/listprintpages.h"

#include <algorithm>
#include <cmath>

ListPrintPages ListPrintPages::of(int rows, const QList<int>& screenWidths, double scale, int pageWidth, int pageHeight,
                                  int rowHeight)
{
    ListPrintPages pages;
    // A little wider than on screen: the printer's font runs wider than the screen's.
    constexpr double widening = 1.15;
    pages.rowsPerPage = rowHeight > 0 ? std::max(1, (pageHeight - 2) / rowHeight - 1) : 1;
    int sum = 0;
    for (int column = 0; column < screenWidths.size(); ++column) {
        const int width = screenWidths[column] > 0 ? int(std::ceil(screenWidths[column] * widening * scale)) : 0;
        pages.printWidths.append(width);
        sum += width;
        if (column == 0 || sum > pageWidth) {
            pages.groupStarts.append(column);
            sum = width;
        }
    }
    if (pages.groupStarts.isEmpty())
        return pages;
    const int p = pages.rowsPerPage;
    pages.pagesPerGroup = rows <= p ? 1 : (rows - p - 1) / p + 2;
    pages.pageCount = pages.pagesPerGroup * int(pages.groupStarts.size());
    return pages;
}

int ListPrintPages::firstColumn(int page) const
{
    return groupStarts[(page - 1) % groupStarts.size()];
}

int ListPrintPages::endColumn(int page) const
{
    const int group = (page - 1) % int(groupStarts.size());
    return group + 1 < groupStarts.size() ? groupStarts[group + 1] : int(printWidths.size());
}

int ListPrintPages::firstRow(int page) const
{
    return (page - 1) / int(groupStarts.size()) * rowsPerPage;
}

int ListPrintPages::endRow(int page, int rows) const
{
    return std::min(rows, firstRow(page) + rowsPerPage);
}
