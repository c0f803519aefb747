#include "measurement/csaveddownloaddata.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "recordbuilder.h"
#include "recordinglistener.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

using namespace testrecords;

namespace {

struct Decoded {
    std::unique_ptr<CSavedDownloadData> session;
    bool ok = false;
};

Decoded decodeRecords(const QList<quint16>& words, int count, bool metric = true, int firstIndex = 0)
{
    CInstConfig config;
    config.UnitsAreMetric = metric;
    config.RhoUnitsM_Ft_Cm = 0;
    Decoded d;
    d.session = std::make_unique<CSavedDownloadData>(config);
    d.session->setSource(1, testerIdentification(), "memory.icp", 64);
    d.ok = d.session->decode(words.constData(), words.size(), firstIndex, count, 1, 5, 3);
    return d;
}

Record recordWith(quint16 id, int function, std::initializer_list<std::pair<int, float>> channels)
{
    Record r = makeRecord(id, function);
    for (const auto& [channel, value] : channels)
        setChannel(r, channel, value);
    return r;
}

std::vector<double> channelOfRecords(const CSavedDownloadData& s, int channel)
{
    std::vector<double> values;
    for (int i = 0; i < s.recordCount(); ++i)
        values.push_back(s.record(i)->fValue[size_t(channel)]);
    return values;
}

} // namespace

// A session's clone takes the identification of its source with the link closed, which rebuilds
// its lists: the document must hear nothing of it, yet still give its answers.
TEST(SavedDownloadData, TheClonesChangesStayWithTheSession)
{
    QStringList modelTexts;
    for (int flag : {0, 1}) {
        RecordingListener document;
        document.flag = flag;
        CInstConfig config;
        config.attach(&document);
        CSavedDownloadData session(config);
        session.setSource(1, testerIdentification(), "memory.icp", 64);
        session.configuration().decodeSystemWord(std::array<quint16, 1>{quint16(1u << 12)});

        EXPECT_TRUE(document.notices.isEmpty()) << document.notices.join(' ').toStdString();
        EXPECT_TRUE(document.calls.isEmpty()) << document.calls.join(' ').toStdString();
        EXPECT_TRUE(document.modelsChanged.isEmpty());
        EXPECT_TRUE(document.requestedFunctions.isEmpty());
        const CInstConfig& clone = session.configuration();
        EXPECT_EQ(clone.modelText(), document.FormatModelText(clone.ModelNum));
        modelTexts.append(clone.modelText());
    }
    EXPECT_NE(modelTexts[0], modelTexts[1]); // the model is named in the document's vocabulary
}

TEST(SavedDownloadData, BlocksTooShortOrEmptyFail)
{
    QList<quint16> words = concat({recordWith(1, 1, {{0, 5}})});
    EXPECT_FALSE(decodeRecords(words.mid(0, 51), 1).ok);
    EXPECT_FALSE(decodeRecords(concat({makeRecord(0xFFFF, 1)}), 1).ok);

    // The count is limited to the records present.
    const Decoded d = decodeRecords(words, 5);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.session->sessionKind(), CSavedDownloadData::SingleRecord);
    EXPECT_EQ(d.session->indexEntry().nMeasurementCount, 1);
    EXPECT_EQ(d.session->recordCount(), 0);
    EXPECT_EQ(d.session->record(0), &d.session->indexEntry());
    EXPECT_EQ(d.session->record(1), nullptr);
    EXPECT_EQ(d.session->configuration().efs, 1);
    EXPECT_EQ(d.session->configuration().downloadVersionText(), "1.5.3");
}

TEST(SavedDownloadData, EachSessionKeepsTheVersionOfItsArchive)
{
    struct Case {
        unsigned major, minor, build;
        const char* text;
    };
    const Case cases[] = {
        {1, 5, 3, "1.5.3"}, {1, 5, 3, "1.5.3"}, {2, 0, 10, "2.0.10"}, {1, 5, 30, "1.5.30"}, {1, 5, 3, "1.5.3"}};
    const QList<quint16> words = concat({recordWith(1, 1, {{0, 5}})});
    CInstConfig config;
    std::vector<std::unique_ptr<CSavedDownloadData>> sessions;
    for (const Case& c : cases) {
        sessions.push_back(std::make_unique<CSavedDownloadData>(config));
        ASSERT_TRUE(sessions.back()->decode(words.constData(), words.size(), 0, 1, c.major, c.minor, c.build));
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sessions[i]->configuration().downloadVersionText(), cases[i].text) << i;
}

TEST(SavedDownloadData, SeriesKindsAndTheirOrder)
{
    struct Case {
        const char* name;
        QList<quint16> words;
        int kind;
        int orderChannel; // channel whose values give the order, -1 for the function
        std::vector<double> order;
    };
    const Case cases[] = {
        {"three-pole frequencies",
         concat({recordWith(1, 6, {{0, 10}, {14, 128}}), recordWith(1, 6, {{0, 11}, {14, 94}}),
                 recordWith(1, 6, {{0, 12}, {14, 110}})}),
         CSavedDownloadData::FrequencySeries,
         14,
         {94, 110, 128}},
        {"Wenner distances",
         concat({recordWith(1, 12, {{0, 2}, {14, 128}, {15, 4}, {17, 50}}),
                 recordWith(1, 12, {{0, 3}, {14, 128}, {15, 2}, {17, 37.5}})}),
         CSavedDownloadData::DistanceProfile,
         15,
         {2, 4}},
        {"coupling set",
         concat({recordWith(1, 9, {{0, 5}}), recordWith(1, 7, {{0, 6}})}),
         CSavedDownloadData::CouplingSet,
         -1,
         {7, 9}},
        {"same function without series is single",
         concat({recordWith(1, 1, {{0, 5}}), recordWith(1, 1, {{0, 6}})}),
         CSavedDownloadData::SingleRecord,
         -1,
         {}},
        {"empty record inside is skipped",
         concat({recordWith(1, 6, {{0, 10}, {14, 128}}), makeRecord(0xFFFF, 0), recordWith(1, 6, {{0, 11}, {14, 94}})}),
         CSavedDownloadData::FrequencySeries,
         14,
         {94, 128}},
    };
    for (const Case& c : cases) {
        const Decoded d = decodeRecords(c.words, int(c.words.size() / 52));
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.session->sessionKind(), c.kind) << c.name;
        std::vector<double> order;
        for (int i = 0; i < d.session->recordCount(); ++i) {
            const structRecordIndexType* r = d.session->record(i);
            order.push_back(c.orderChannel < 0 ? r->nFunction : r->fValue[size_t(c.orderChannel)]);
        }
        EXPECT_EQ(order, c.order) << c.name;
        if (c.kind != CSavedDownloadData::SingleRecord) {
            EXPECT_EQ(d.session->indexEntry().nMeasurementCount, d.session->recordCount()) << c.name;
        }
    }
}

TEST(SavedDownloadData, CurvesAndDistanceChannels)
{
    const Decoded three = decodeRecords(
        concat({recordWith(1, 6, {{0, 10}, {14, 128}, {15, 3}}), recordWith(1, 6, {{0, 11}, {14, 94}})}), 2);
    ASSERT_TRUE(three.ok);
    EXPECT_EQ(three.session->record(0)->nValueStatus[15], 2);
    EXPECT_EQ(three.session->record(1)->nValueStatus[16], 2);
    EXPECT_EQ(three.session->curvePoints(), (std::map<qint64, double>{{94, 11}, {128, 10}}));

    const Decoded wenner = decodeRecords(
        concat({recordWith(1, 12, {{0, 2}, {15, 4}, {17, 50}}), recordWith(1, 12, {{0, 3}, {15, 2}, {17, 37.5}})}), 2);
    ASSERT_TRUE(wenner.ok);
    EXPECT_EQ(wenner.session->curvePoints(), (std::map<qint64, double>{{2000, 37.5}, {4000, 50}}));
    EXPECT_EQ(wenner.session->keyChannel(), 15);
    EXPECT_EQ(wenner.session->valueChannel(), 17);
}

TEST(SavedDownloadData, SoilPotentialProfileGetsItsStepVoltage)
{
    const Decoded d =
        decodeRecords(concat({recordWith(1, 15, {{0, 6}, {15, 4}}), recordWith(1, 15, {{0, 10}, {15, 2}})}), 2);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.session->sessionKind(), CSavedDownloadData::DistanceProfile);
    EXPECT_EQ(channelOfRecords(*d.session, 15), (std::vector<double>{2, 4}));
    const auto& steps = d.session->stepVoltagePoints();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_NEAR(steps.at(1000), 20, 1e-9);
    EXPECT_NEAR(steps.at(3000), 8.0 / 3.0, 1e-9);
    EXPECT_NEAR(steps.at(4000), 4.0 / 3.0, 1e-9);
}

TEST(SavedDownloadData, UnknownFunctionCodeDecodesWithoutLabels)
{
    CInstConfig config;
    config.efs = 4;
    CSavedDownloadData session(config);
    session.setSource(1, testerIdentification(), "memory.icp", 64);
    const QList<quint16> words = concat({recordWith(1, 255, {{0, 5}}), recordWith(1, 255, {{0, 6}})});
    ASSERT_TRUE(session.decode(words.constData(), words.size(), 0, 2, 1, 0, 0));
    EXPECT_EQ(session.configuration().efs, 4);
    EXPECT_EQ(session.indexEntry().nFunction, 255);
    QString text;
    session.describe(text, session.indexEntry());
    EXPECT_FALSE(text.contains("iParm=R"));
    EXPECT_TRUE(text.endsWith("iParm=TestFunction," + loadString(1314) + ",;"));
}

TEST(SavedDownloadData, HugeAndNonFiniteKeysAreLeftOutOfSeries)
{
    Record huge = recordWith(1, 6, {{0, 1}, {14, 3.0e38f}});
    Record nan = recordWith(1, 6, {{0, 1}});
    setChannelBits(nan, 14, 0x7FC00000u);
    Record negative = recordWith(1, 6, {{0, 1}, {14, -5}});
    const Decoded d = decodeRecords(
        concat({recordWith(1, 6, {{0, 10}, {14, 128}}), huge, nan, negative, recordWith(1, 6, {{0, 11}, {14, 94}})}),
        5);
    ASSERT_TRUE(d.ok);
    // The NaN frequency counts as no value (0 Hz); the huge and negative ones have no key.
    EXPECT_EQ(channelOfRecords(*d.session, 14), (std::vector<double>{0, 94, 128}));
}

TEST(SavedDownloadData, DescriptionEscapesTheDecimalComma)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const Decoded d = decodeRecords(concat({recordWith(0x0203, 1, {{0, 12.5}})}), 1);
    QString text;
    if (d.ok)
        d.session->describe(text, d.session->indexEntry());
    QLocale::setDefault(previous);
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(text.startsWith("Object=2;Test=3;TestFunction=")) << text.toStdString();
    EXPECT_TRUE(text.contains(",12\\15;")) << text.toStdString();
    EXPECT_TRUE(text.contains("iParm=TestFunction,")) << text.toStdString();
}

TEST(SavedDownloadData, DescriptionTellsFlaggedValuesAndFollowsLongTexts)
{
    const Decoded d = decodeRecords(concat({recordWith(0x0203, 1, {{0, 12.5}, {1, 3}})}), 1);
    ASSERT_TRUE(d.ok);
    structRecordIndexType entry = d.session->indexEntry();
    QString alone;
    d.session->describe(alone, entry);
    // Everything up to the first channel's value: "...;iParm=<key>,<label (unit)>,".
    const qsizetype first = alone.indexOf("iParm=");
    ASSERT_GE(first, 0);
    const QString head = alone.left(alone.indexOf(',', alone.indexOf(',', first) + 1) + 1);

    const QString before(5000, QLatin1Char('x'));
    QString text = before;
    d.session->describe(text, entry);
    EXPECT_EQ(text, before + alone);

    const struct {
        int status;
        int flag;
        QString value;
    } cases[] = {
        {2, 0, loadString(StringId::noValue)},
        {1, 1, " " + loadString(StringId::belowRange)},
        {1, 2, " " + loadString(StringId::overflow)},
    };
    for (const auto& c : cases) {
        entry.nValueStatus[0] = c.status;
        entry.nValueFlag[0] = c.flag;
        QString flagged;
        d.session->describe(flagged, entry);
        EXPECT_TRUE(flagged.startsWith(head + c.value + ";")) << flagged.toStdString();
    }
}

TEST(SavedDownloadData, TypedDistancesRecomputeResistivityAndTravelInRawWords)
{
    const Decoded d = decodeRecords(concat({recordWith(1, 12, {{0, 2}})}), 1, false);
    ASSERT_TRUE(d.ok);
    CSavedDownloadData& s = *d.session;
    s.setDistanceD(3.280839895013124 * 5); // feet
    EXPECT_NEAR(s.indexEntry().fValue[15], 5.0, 1e-12);
    EXPECT_EQ(s.indexEntry().nValueStatus[15], 1);
    EXPECT_NEAR(s.indexEntry().fValue[17], 6.28318530717959 * 5 * 2, 1e-9);
    s.setDistanceA(7); // function 12 takes no A
    EXPECT_EQ(s.indexEntry().nValueStatus[16], 2);
    s.storeDistancesInRawWords();
    EXPECT_EQ(s.indexEntry().nRawWords[6 + 30], quint16(floatBits(5.0f) >> 16));
    EXPECT_EQ(s.indexEntry().nRawWords[42 + 7] & 0x00FF, 0x01);
    s.setDistanceD(0);
    EXPECT_EQ(s.indexEntry().nValueStatus[15], 2);
}

TEST(SavedDownloadData, MemoryIndicesSaturateAtTheTopOfTheRange)
{
    const Decoded d =
        decodeRecords(concat({recordWith(1, 6, {{0, 10}, {14, 128}}), recordWith(1, 6, {{0, 11}, {14, 94}})}), 2, true,
                      std::numeric_limits<int>::max());
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.session->recordCount(), 2);
    EXPECT_EQ(d.session->record(0)->nMemoryIndex, std::numeric_limits<int>::max());
}
