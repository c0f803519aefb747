/*
 * Exercises the index of recorded entries and the list of open sessions that CListsOfRecordedData
 * keeps side by side. Entries are decoded from prepared raw records and added, searched or opened;
 * opening goes through the attached host, which builds a session and shows its window. FakeHost
 * stands in for the real windows with a plain list of session pointers and counters, so the tests
 * can tell whether a session was built, shown or merely raised. A host and a configuration have to
 * be attached before anything is opened, while texts need the configuration alone.
 */
#include "measurement/clistsofrecordeddata.h"

#include "common/stringtable.h"
#include "measurement/catalogueoptions.h"
#include "recordbuilder.h"
#include "scriptedprompts.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace testrecords;

namespace {

// The order matters: decodeRawValues takes no arguments and works on what buildFromRecord has put
// into the entry. The memory index is what tells apart entries that carry the same identifier.
structRecordIndexType entryOf(const Record& r, int memoryIndex = 0)
{
    structRecordIndexType e;
    e.buildFromRecord(r.data(), 52, memoryIndex);
    e.decodeRawValues();
    return e;
}

structRecordIndexType entryWithId(quint16 id, int memoryIndex)
{
    return entryOf(makeRecord(id, 1), memoryIndex);
}

// Windows as a list of shown sessions; sessions are built from a prepared record.
class FakeHost : public RecordingListHost {
public:
    // Holds a reference and builds sessions from it, so the configuration must outlive the host;
    // the tests declare it first for that reason.
    explicit FakeHost(CInstConfig& config) : config_(config) {}

    QList<CSavedDownloadData*> sessionsInWindows() const override { return windows; }
    bool activateWindowOf(CSavedDownloadData* session) override
    {
        // False tells the caller that the session has no window yet. Only a real activation is
        // logged, so an empty activated list proves that no window was raised.
        if (!windows.contains(session))
            return false;
        activated.append(session);
        return true;
    }
    bool showSessionWindow(CSavedDownloadData* session) override
    {
        // Adds without looking for a duplicate, so showing one session twice makes the window
        // count in the tests too high instead of passing unnoticed.
        windows.append(session);
        return true;
    }
    void closeWindowOf(CSavedDownloadData* session) override { windows.removeAll(session); }
    OperationResult buildSessionForEntry(const structRecordIndexType& entry,
                                         std::unique_ptr<CSavedDownloadData>& session) override
    {
        ++builds;
        // Ownership leaves through the unique_ptr parameter; the host keeps no hold on what it
        // built. The builds counter is how a test sees that a session was reused.
        session = std::make_unique<CSavedDownloadData>(config_, &entry);
        session->setIndexEntry(&entry);
        return OperationResult::Done;
    }
    void sessionsChanged() override { ++changes; }

    // Pointers in the order of showing, without ownership. A session's window has to be closed
    // before the session is destroyed, or a dangling pointer stays in here.
    QList<CSavedDownloadData*> windows;
    QList<CSavedDownloadData*> activated;
    int builds = 0;
    int changes = 0;

private:
    CInstConfig& config_;
};

} // namespace

TEST(RecordingLists, IndexStaysSortedByIdentifierInArrivalOrder)
{
    CListsOfRecordedData lists;
    const structRecordIndexType a = entryWithId(0x0102, 0);
    const structRecordIndexType b = entryWithId(0x0101, 1);
    const structRecordIndexType c = entryWithId(0x0102, 2);
    EXPECT_EQ(lists.addEntry(&a), 0);
    EXPECT_EQ(lists.addEntry(&b), 0);
    // Equal identifiers keep their order of arrival. a went in at 0, b with the smaller identifier
    // pushed it to 1, and c, equal to a, goes behind it at 2. The returned position is valid only
    // until the next insertion.
    EXPECT_EQ(lists.addEntry(&c), 2);
    EXPECT_EQ(lists.addEntry(nullptr), -1);
    ASSERT_EQ(lists.entryCount(), 3);
    EXPECT_EQ(lists.entryAt(0)->nMemoryIndex, 1);
    EXPECT_EQ(lists.entryAt(1)->nMemoryIndex, 0);
    EXPECT_EQ(lists.entryAt(2)->nMemoryIndex, 2);
    EXPECT_EQ(lists.entryAt(3), nullptr);
    EXPECT_EQ(lists.lastEntry(), lists.entryAt(2));
    int index = -1;
    // a and c share the identifier 0x0102, so the search has to compare more than that to return
    // position 2 and not 1.
    EXPECT_EQ(lists.findEntry(c, &index), lists.entryAt(2));
    EXPECT_EQ(index, 2);
}

TEST(RecordingLists, IndexGrowsInStepsOfHundredAndReusesEntries)
{
    CListsOfRecordedData lists;
    for (int i = 0; i < 100; ++i) {
        const structRecordIndexType e = entryWithId(quint16(i + 1), i);
        lists.addEntry(&e);
    }
    EXPECT_EQ(lists.entryCapacity(), 100);
    // The first hundred entries fill the first step exactly; it is this one, number 101, that
    // raises the capacity to 200.
    const structRecordIndexType extra = entryWithId(500, 100);
    lists.addEntry(&extra);
    EXPECT_EQ(lists.entryCapacity(), 200);

    // Taken after the growth to 200, since the 50 entries added below cause no further growth. The
    // same address later shows that clearing keeps the storage, and the 42 planted here shows that
    // a reused slot is fully overwritten.
    structRecordIndexType* firstSlot = lists.entryAt(0);
    lists.entryAt(0)->fValue[3] = 42;
    lists.clearEntries();
    EXPECT_EQ(lists.entryCount(), 0);
    EXPECT_EQ(lists.lastEntry(), nullptr);
    for (int i = 0; i < 50; ++i) {
        structRecordIndexType e;
        e.nRecordId = quint16(i);
        lists.addEntry(&e);
    }
    EXPECT_EQ(lists.entryAt(0), firstSlot);
    EXPECT_EQ(lists.entryAt(0)->fValue[3], 0.0);
    EXPECT_FALSE(lists.findEntry(extra)); // stale entries past the count are never found
    EXPECT_EQ(lists.entryCapacity(), 200);
}

TEST(RecordingLists, CellTexts)
{
    // A default-constructed QLocale copies the current default, which the last line puts back. The
    // expected "12.5" needs the decimal point of the C locale.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    CInstConfig config;
    config.UnitsAreMetric = true;
    config.bUseESNames = true;
    CListsOfRecordedData lists;
    lists.attach(nullptr, &config);

    Record realTime = makeRecord(0x0000, 1);
    setChannel(realTime, 0, 12.5f, 0x41); // present, overflow
    const structRecordIndexType e = entryOf(realTime);
    // Identifier 0 is a special case: column 2 shows 0, but column 3 shows a text in place of the
    // low byte. Identifier 0x0105 further down shows its plain 5.
    EXPECT_EQ(lists.cellText(e, 2), "0");
    EXPECT_EQ(lists.cellText(e, 3), loadString(1255));
    EXPECT_EQ(lists.cellText(e, 5), "1");
    EXPECT_EQ(lists.columnCount(), 13);
    EXPECT_EQ(lists.columnHeader(0), loadString(1943));
    EXPECT_EQ(lists.columnHeader(13), "");

    const QString overflow = recordedValueText(e, 0, CatalogueOptions::of(config));
    EXPECT_EQ(overflow, "12.5 " + loadString(1286));
    Record absent = makeRecord(0x0105, 1);
    setChannel(absent, 0, 7.0f, 0x40); // no value, overflow
    const structRecordIndexType n = entryOf(absent);
    // The stored 7.0 must not appear when the value is absent, yet the overflow text still follows
    // the no-value text: the two status bits are handled separately.
    EXPECT_EQ(recordedValueText(n, 0, CatalogueOptions::of(config)), loadString(1318) + " " + loadString(1286));
    EXPECT_EQ(lists.cellText(n, 3), "5");
    EXPECT_EQ(recordedValueText(n, 18, CatalogueOptions::of(config)), "");

    structRecordIndexType unknown = n;
    // A function number outside the catalogue has to leave these cells empty instead of indexing a
    // table with 255.
    unknown.nFunction = 255;
    for (int column : {4, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_EQ(lists.cellText(unknown, column), "") << column;
    EXPECT_EQ(lists.cellText(structRecordIndexType{}, 0), loadString(1318));
    QLocale::setDefault(previous);
}

TEST(RecordingLists, OpeningAnEntryBuildsOnceAndReusesTheSession)
{
    CInstConfig config;
    FakeHost host(config);
    CListsOfRecordedData lists;
    lists.attach(&host, &config);
    const structRecordIndexType e = entryWithId(0x0101, 4);

    CSavedDownloadData* session = nullptr;
    EXPECT_EQ(lists.openEntry(session, e, false), OperationResult::Done);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(lists.sessionCount(), 1);
    EXPECT_EQ(lists.entryCount(), 0); // opened without an index copy
    // The second call finds the session already held for this entry and returns the same pointer,
    // so the host is not asked again and builds stays at 1.
    CSavedDownloadData* again = nullptr;
    EXPECT_EQ(lists.openEntry(again, e, false), OperationResult::Done);
    EXPECT_EQ(again, session);
    EXPECT_EQ(host.builds, 1);

    EXPECT_EQ(lists.viewEntry(&e), OperationResult::Done); // opens its window
    EXPECT_EQ(host.windows, QList<CSavedDownloadData*>{session});
    EXPECT_EQ(lists.viewEntry(&e), OperationResult::Done); // now only brought to the top
    EXPECT_EQ(host.activated.size(), 1);
    EXPECT_EQ(lists.viewEntry(nullptr), OperationResult::Failed);

    // Closes the windows and lets go of the sessions too, so session and again must not be used
    // after this call.
    lists.closeAllSessionWindows();
    EXPECT_EQ(lists.sessionCount(), 0);
    EXPECT_TRUE(host.windows.isEmpty());
}

TEST(RecordingLists, OpenRecordingGathersEntriesIntoOneProfile)
{
    CInstConfig config;
    config.UnitsAreMetric = true;
    FakeHost host(config);
    CListsOfRecordedData lists;
    lists.attach(&host, &config);

    // Builds a consistent Wenner record: resistance 2 in channel 0, distance d in channel 15 and
    // 6.28 * d * 2 in channel 17, which is 50.24 for d = 4. The identifier grows with the memory
    // index, so no two indexes give the same record.
    auto wenner = [](int memoryIndex, float d) {
        Record r = makeRecord(quint16(0x0100 + memoryIndex), 12);
        setChannel(r, 0, 2);
        setChannel(r, 15, d);
        setChannel(r, 17, 6.28f * d * 2);
        return entryOf(r, memoryIndex);
    };
    lists.openRecording(wenner(0, 4), CSavedDownloadData::DistanceProfile);
    ASSERT_EQ(host.windows.size(), 1);
    CSavedDownloadData* profile = host.windows[0];
    EXPECT_EQ(lists.entryCount(), 1);
    lists.openRecording(wenner(1, 2), CSavedDownloadData::DistanceProfile);
    EXPECT_EQ(host.windows.size(), 1);
    EXPECT_EQ(profile->recordCount(), 2);
    // The point with distance 2 arrived second but comes first: a profile is ordered by distance
    // and not by arrival.
    EXPECT_EQ(profile->record(0)->fValue[15], 2.0);
    EXPECT_TRUE(host.activated.isEmpty()) << "a point added to the shown profile does not raise its window";
    // The same distance again starts a new session; the same record only raises its window.
    lists.openRecording(wenner(2, 4), CSavedDownloadData::DistanceProfile);
    EXPECT_EQ(host.windows.size(), 2);
    // This record already belongs to the first profile, so that window is raised although a newer
    // session is open; no third window appears.
    lists.openRecording(wenner(1, 2), CSavedDownloadData::DistanceProfile);
    EXPECT_EQ(host.windows.size(), 2);
    EXPECT_EQ(host.activated.last(), profile);
}

TEST(RecordingLists, DownloadVersionIsShownForTheFirstSession)
{
    CInstConfig config;
    CListsOfRecordedData lists;
    lists.attach(nullptr, &config);
    lists.showDownloadVersion();
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());
    auto session = std::make_unique<CSavedDownloadData>(config);
    session->configuration().setDownloadVersionText("1.5.3");
    // The move leaves session empty, so the returned pointer is the one to use from here on.
    // Passing true also puts an entry into the index, and the session points at that very entry,
    // not at a copy.
    CSavedDownloadData* kept = lists.addSession(std::move(session), true);
    EXPECT_TRUE(lists.containsSession(kept));
    EXPECT_EQ(lists.entryCount(), 1);
    EXPECT_EQ(kept->listEntry(), lists.entryAt(0));
    lists.showDownloadVersion();
    ASSERT_EQ(scriptedPrompts().messages.size(), 1);
    EXPECT_TRUE(scriptedPrompts().messages[0].text.endsWith("1.5.3"));
}
