#pragma once

// How a tree printed as a picture of its lines is cut into pages: the lines that fit a page
// (its height in screen pixels over the height of one line, less two lines of margin, at
// least one) and the pages for all visible lines.
struct TreePrintPages {
    int linesPerPage = 1;
    int pageCount = 1;

    static TreePrintPages of(int visibleLines, int lineHeight, double pageHeightScreenPixels);
};
