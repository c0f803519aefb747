#pragma once

#include <QList>

// How the recording list is cut into printed pages: the rows a page holds, each column's width
// on paper, the groups of columns that fit side by side, and the pages of all rows for every
// group. Pages run through the groups first: page 1 the first rows of the left group, page 2
// the same rows of the next group, and so on.
struct ListPrintPages {
    int rowsPerPage = 1;
    QList<int> printWidths; // one per column; 0 for a column not printed
    QList<int> groupStarts; // the first column of each group
    int pagesPerGroup = 1;
    int pageCount = 0;

    // screenWidths in screen pixels, scale printer pixels per screen pixel; rowHeight and the
    // page's width and height in printer pixels. A page too short for one row still takes one.
    static ListPrintPages of(int rows, const QList<int>& screenWidths, double scale, int pageWidth, int pageHeight,
                             int rowHeight);

    // The columns [first, end) and rows [first, end) that page (from 1) prints.
    int firstColumn(int page) const;
    int endColumn(int page) const;
    int firstRow(int page) const;
    int endRow(int page, int rows) const;
};
