// The instrument tree over the document and the tester simulator: built when the link is
// announced, status lines and recordings below, cut back to the root when the link goes.
#include "common/messages.h"
#include "common/stringtable.h"
#include "instdocrig.h"
#include "scriptedprompts.h"
#include "viewpicture.h"
#include "views/cinstviewinstrument.h"
#include "views/treeprintpages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// Texts of the direct children in the first column, in order. A null node gives an empty list, so
// a node that has not been built can be passed.
QStringList childTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts.append(node->child(i)->text(0));
    return texts;
}

QString notConnected()
{
    return messageBoxTitle() + QStringLiteral(". ") + loadString(949);
}

} // namespace

TEST(InstrumentView, TheTreeFollowsTheLinkTheStatusLinesAndTheRecordings)
{
    DocumentRig rig;
    testersim::SimulatorOptions options;
    options.instrument.scenario = "singles";
    // The simulator has to be running before the port is remembered and the link opened.
    ASSERT_GT(rig.startSimulator(options), 0);
    CInstViewInstrument tree(*rig.document);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.rootItem()->text(0), notConnected());
    EXPECT_EQ(tree.rootItem()->childCount(), 0);

    rig.rememberPort();
    ASSERT_TRUE(rig.connect());
    // The status node is null until the tree has been built, so the rig is ticked until it appears
    // or the limit is reached.
    ASSERT_TRUE(rig.tickUntil([&] { return tree.statusNode() != nullptr; }, 15000));
    CInstDoc& doc = *rig.document;
    EXPECT_EQ(tree.rootItem()->text(0), doc.Configuration().modelText());
    EXPECT_EQ(childTexts(tree.rootItem()),
              (QStringList{loadString(1603), loadString(1598), loadString(1097), loadString(1096)}));
    EXPECT_TRUE(tree.statusNode()->isExpanded());
    EXPECT_FALSE(tree.recordingsNode()->isExpanded());
    // Before the first download the node holds a single placeholder line, which gives it something
    // to open.
    EXPECT_EQ(childTexts(tree.recordingsNode()), QStringList{loadString(1624)});
    EXPECT_EQ(childTexts(tree.statusNode()), doc.GetStatusLines());

    // One line more with the alarm, one less once it is gone.
    doc.Configuration().bAlarmActive = true;
    doc.RefreshAll();
    EXPECT_EQ(childTexts(tree.statusNode()), doc.GetStatusLines());
    ASSERT_TRUE(doc.GetStatusLines().contains(loadString(1711)));
    // The tree shows the status lines in the document's order, as just compared, so the index in
    // the list is also the child's row.
    const int alarmRow = int(doc.GetStatusLines().indexOf(loadString(1711)));
    tree.resize(520, 320);
    const QImage picture = renderToArtifact(tree, QStringLiteral("instrument-view"));
    // The rectangle is taken after the resize and the rendering, so it matches the picture. The
    // red is looked for only in the first 22 pixels of the row, where its icon is drawn.
    const QRect alarmRect = tree.visualItemRect(tree.statusNode()->child(alarmRow));
    EXPECT_GT(
        pixelsNear(picture, QRect(alarmRect.left(), alarmRect.top(), 22, alarmRect.height()), QColor(0xe0, 0x20, 0x20)),
        20);
    doc.Configuration().bAlarmActive = false;
    doc.RefreshAll();
    EXPECT_EQ(childTexts(tree.statusNode()), doc.GetStatusLines());

    // An unchanged document must not cause a repaint, so the count is compared across a second
    // refresh.
    const int repaints = tree.repaintCount();
    doc.RefreshAll(); // nothing changed
    EXPECT_EQ(tree.repaintCount(), repaints);

    // Opening the recordings downloads the memory; opening them again downloads again.
    tree.recordingsNode()->setExpanded(true);
    const QStringList recordings = childTexts(tree.recordingsNode());
    ASSERT_EQ(recordings.size(), doc.Lists().entryCount());
    ASSERT_EQ(recordings.size(), 8);
    EXPECT_TRUE(recordings.front().startsWith(u' '));
    EXPECT_TRUE(recordings.front().contains(doc.Lists().columnHeader(0))) << recordings.front().toStdString();
    EXPECT_FALSE(recordings.front().contains(QStringLiteral("::")));
    tree.resize(720, 420);
    renderToArtifact(tree, QStringLiteral("instrument-view-recordings"));
    // Counted after the first download, so closing and opening the node once must add exactly one
    // transfer.
    const qsizetype downloads = scriptedPrompts().transferCaptions.size();
    tree.recordingsNode()->setExpanded(false);
    tree.recordingsNode()->setExpanded(true);
    EXPECT_EQ(scriptedPrompts().transferCaptions.size(), downloads + 1);

    // Selecting the node is enough to make the frame show the configuration view, once.
    tree.setCurrentItem(tree.configurationNode());
    EXPECT_EQ(rig.frame.configurationViewsShown, 1);

    doc.Disconnect();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.rootItem()->childCount(), 0);
    EXPECT_EQ(tree.rootItem()->text(0), notConnected());
}

TEST(InstrumentViewPrinting, PagesHoldThePageHeightInLinesLessTwo)
{
    const struct {
        int lines;
        int lineHeight;
        double pageHeight;
        int linesPerPage;
        int pages;
    } cases[] = {
        {10, 20, 1000.0, 48, 1}, {48, 20, 1000.0, 48, 2}, {100, 20, 1000.0, 48, 3},
        {5, 20, 30.0, 1, 6},     {0, 20, 1000.0, 48, 1},  {7, 0, 1000.0, 1, 1},
    };
    for (const auto& c : cases) {
        const TreePrintPages pages = TreePrintPages::of(c.lines, c.lineHeight, c.pageHeight);
        EXPECT_EQ(pages.linesPerPage, c.linesPerPage) << c.lines << " " << c.pageHeight;
        EXPECT_EQ(pages.pageCount, c.pages) << c.lines << " " << c.pageHeight;
    }
}

TEST(InstrumentViewPrinting, TheTreePrintsOntoPagesAndTheWindowKeepsItsSize)
{
    CInstDoc document;
    CInstViewInstrument tree(document);
    // An unusual size, so that a print which resizes the window and does not put it back is
    // noticed.
    tree.resize(300, 200);
    tree.show();
    QImage page(600, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the page image is examined.
        QPainter painter(&page);
        tree.print(painter, page.rect());
    }
    EXPECT_EQ(tree.size(), QSize(300, 200));
    EXPECT_GT(pixelsNear(page, QRect(0, 0, 600, 40), QColor(0x3a, 0x5f, 0x8f)), 10); // the root's picture

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tree.pdf"));
    {
        // Leaving this block destroys the painter and then the writer, so the PDF is complete when
        // it is opened below.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        // The painter's origin is already at the corner inside the margins, so only the size of
        // the paint rectangle is used, placed at 0, 0.
        tree.print(painter, QRect(QPoint(0, 0), pdf.pageLayout().paintRectPixels(pdf.resolution()).size()));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(file.size(), 1000);
}
