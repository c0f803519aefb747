#include "treeprintpages.h"

#include <algorithm>

TreePrintPages TreePrintPages::of(int visibleLines, int lineHeight, double pageHeightScreenPixels)
{
    TreePrintPages pages;
    if (lineHeight <= 0)
        return pages;
    pages.linesPerPage = std::max(1, int(pageHeightScreenPixels / lineHeight) - 2);
    pages.pageCount = std::max(0, visibleLines) / pages.linesPerPage + 1;
    return pages;
}
