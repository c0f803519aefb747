/*
 * Exports selected entries of a recording list to a comma-separated file and checks the result
 * code for complete, partial, refused and cancelled exports. Sessions are decoded from built
 * records and added to the list, while an entry without a session makes the list ask its host,
 * whose answer the test sets. The exporter reaches the output destinations through the second
 * host, and a scripted save dialog supplies the path.
 */
#include "document/recordingexport.h"

#include "common/stringtable.h"
#include "document/coutputdestinations.h"
#include "document/sessionstore.h"
#include "document/storehost.h"
#include "measurement/catalogueoptions.h"
#include "measurement/clistsofrecordeddata.h"
#include "measurement/measurementtexts.h"
#include "recordbuilder.h"
#include "scriptedprompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testrecords;

namespace {

// One object plays both host roles, so the destinations it owns and the exporter work with the
// same configuration.
class ExportHost : public StoreHost, public SessionStoreHost {
public:
    QString viewerVersionText() const override { return {}; }
    const CBaseInstConfig& documentConfiguration() const override { return configuration; }
    QString MakeSessionTitle(const CBaseInstConfig&) const override { return QStringLiteral("titolo"); }
    QString makeSessionSubtitle() const override { return {}; }
    void showInReportViewer(const QString&) override {}
    COutputDestinations& outputs() override { return destinations; }
    QString GetChannelLabel(int, const structRecordIndexType&, bool, const QString&, bool) const override
    {
        return QStringLiteral("sessione");
    }
    int GetFaultCurrentKA() const override { return 50; }
    bool storePairedChannel(const SessionChannel&) override { return true; }

    CInstConfig configuration;
    // Built from the host itself, so it stays last: configuration exists before it and outlives
    // it.
    COutputDestinations destinations{*this};
};

// Sessions the recording list has, built by the host only when asked.
class ListHost : public RecordingListHost {
public:
    QList<CSavedDownloadData*> sessionsInWindows() const override { return {}; }
    bool activateWindowOf(CSavedDownloadData*) override { return false; }
    bool showSessionWindow(CSavedDownloadData*) override { return true; }
    void closeWindowOf(CSavedDownloadData*) override {}
    // Leaves the session pointer unset and returns the preset answer, so a test decides how a
    // missing session is reported.
    OperationResult buildSessionForEntry(const structRecordIndexType&, std::unique_ptr<CSavedDownloadData>&) override
    {
        return answer;
    }
    void sessionsChanged() override {}
    OperationResult answer = OperationResult::Failed;
};

// Decodes a single record of 52 words. memoryIndex must differ between sessions, as it is what
// sets the unknown entry below apart.
std::unique_ptr<CSavedDownloadData> decoded(const CInstConfig& config, const Record& record, int memoryIndex)
{
    auto s = std::make_unique<CSavedDownloadData>(config);
    CBaseInstConfig::Identification id;
    id.firmware = 0x0205;
    id.model = 5711;
    s->setSource(1, id, "memory.icp", 64);
    s->decode(record.data(), 52, memoryIndex, 1, 1, 5, 3);
    return s;
}

} // namespace

TEST(RecordingExport, SelectedSessionsGoIntoOneFile)
{
    QTemporaryDir folder;
    ExportHost host;
    ListHost listHost;
    CListsOfRecordedData lists;
    lists.attach(&listHost, &host.configuration);
    Record a = makeRecord(0x0101, 1);
    setChannel(a, 0, 5.5f);
    Record b = makeRecord(0x0102, 6);
    setChannel(b, 0, 7.25f);
    lists.addSession(decoded(host.configuration, a, 0), true);
    lists.addSession(decoded(host.configuration, b, 1), true);
    // Copied from a real entry so that only the memory index fails to match. Its address goes into
    // the export, so it has to stay alive during the calls.
    structRecordIndexType unknown = *lists.entryAt(0);
    unknown.nMemoryIndex = 99; // no session, and the host cannot build one

    const QString path = folder.filePath("export.csv");
    // One path is enough because both sessions go through the same destination.
    scriptedPrompts().saveAnswers.push_back(path);
    // The unknown entry sits in the middle on purpose: it is skipped, the session after it is
    // still written, and the result is Done.
    EXPECT_EQ(RecordingExport::exportEntries(lists, {lists.entryAt(0), &unknown, lists.entryAt(1)}, 1, host),
              OperationResult::Done);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll(); // the comma-separated file is UTF-16
    // The length is given in 16-bit units, hence half the byte count.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    const CatalogueOptions options = CatalogueOptions::of(host.configuration);
    EXPECT_TRUE(text.contains(loadString(ParameterCatalogue::functionNameId(1, options))));
    EXPECT_TRUE(text.contains(loadString(ParameterCatalogue::functionNameId(6, options))));
    EXPECT_TRUE(text.contains("5.5"));
    EXPECT_TRUE(text.contains("7.25"));

    listHost.answer = OperationResult::Refused; // a stop from the document ends the export
    EXPECT_EQ(RecordingExport::exportEntries(lists, {&unknown}, 1, host), OperationResult::Refused);
    listHost.answer = OperationResult::Failed;
    // The same failure that was skipped above becomes the result when no other entry could be
    // exported.
    EXPECT_EQ(RecordingExport::exportEntries(lists, {&unknown}, 1, host), OperationResult::Failed);
    scriptedPrompts().saveAnswers.push_back(std::nullopt); // the destination dialog cancelled
    // Here the session exists, so Refused can only come from the cancelled dialog.
    EXPECT_EQ(RecordingExport::exportEntries(lists, {lists.entryAt(0)}, 1, host), OperationResult::Refused);
}
