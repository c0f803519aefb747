// The status page over the document connected to the tester simulator: every status line with
// the picture of its style, tabs as blanks, no rebuild when nothing changed.
#include "common/stringtable.h"
#include "instdocrig.h"
#include "viewpicture.h"
#include "views/cinstviewstatus.h"

#include <gtest/gtest.h>

namespace {

const QColor alarmRed(0xe0, 0x20, 0x20);
const QColor ordinaryBlue(0x2e, 0x86, 0xc1);

// The icon's place at the start of the row.
QRect iconArea(const CInstViewStatus& view, int row)
{
    const QRect rect = view.visualItemRect(view.item(row));
    return QRect(rect.left(), rect.top(), 24, rect.height());
}

} // namespace

TEST(StatusView, TheAlarmLineShowsTheRedSignAndOrdinaryLinesTheBlueOne)
{
    DocumentRig rig;
    ASSERT_GT(rig.startSimulator(), 0);
    rig.rememberPort();
    ASSERT_TRUE(rig.connect());
    CInstViewStatus view(*rig.document);
    ASSERT_TRUE(rig.tickUntil([&] { return view.statusText().startsWith(loadString(946)); }, 15000))
        << view.statusText().toStdString();

    rig.document->Configuration().bAlarmActive = true; // as the status block reports it
    rig.document->RefreshAll();
    const QStringList lines = rig.document->GetStatusLines();
    const int alarm = int(lines.indexOf(loadString(1711)));
    ASSERT_GE(alarm, 0) << lines.join(" | ").toStdString();
    EXPECT_EQ(view.count(), lines.size());
    EXPECT_EQ(view.statusText(), lines.join(u'\n'));

    view.resize(560, 240);
    const QImage picture = renderToArtifact(view, QStringLiteral("status-view"));
    EXPECT_GT(pixelsNear(picture, iconArea(view, alarm), alarmRed), 20);
    EXPECT_EQ(pixelsNear(picture, iconArea(view, alarm), ordinaryBlue), 0);
    EXPECT_GT(pixelsNear(picture, iconArea(view, 0), ordinaryBlue), 20);
    EXPECT_EQ(pixelsNear(picture, iconArea(view, 0), alarmRed), 0);

    const int rebuilds = view.rebuildCount();
    rig.document->RefreshAll(); // nothing changed: nothing rebuilt
    EXPECT_EQ(view.rebuildCount(), rebuilds);

    rig.document->Disconnect();
    EXPECT_FALSE(view.statusText().startsWith(loadString(946)));
    EXPECT_GT(view.rebuildCount(), rebuilds);
}

TEST(StatusView, BeforeAnyLinkItReadsNotConnected)
{
    CInstDoc document;
    document.InitDocument();
    document.RefreshAll();
    CInstViewStatus view(document);
    EXPECT_EQ(view.statusText(), loadString(949));
    EXPECT_EQ(view.windowTitle(), loadString(1097));
}
