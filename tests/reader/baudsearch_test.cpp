// Baud-rate negotiation: the speed search that an unidentified, silent instrument gets, its
// order of speeds, its slower second pass, giving up, cancelling, and the resend going on at
// the speed found.
#include "readerrig.h"

#include "common/stringtable.h"
#include "scriptedprompts.h"

#include <gtest/gtest.h>

namespace {

// A header block the configuration accepts: interface level 3, model 5712, firmware 2.05.
std::vector<quint16> acceptedHeader()
{
    std::vector<quint16> header(17, 0);
    header[0] = 3;
    header[1] = 0x0101;
    header[2] = 5712;
    header[3] = 0x1234;
    header[4] = 0x5678;
    header[10] = 0x0205;
    return header;
}

class BaudSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.open(38400));
        bank.set(CInstReader::headerRegister, acceptedHeader());
        bank.set(CInstReader::statusBlockRegister, {0, 0x0004, 2, 0});
        rig.pumpTransfers([this](const PtyPeer::Frame& frame) { bank.respond(rig.peer, frame); });
    }

    // The speeds of the search's reads of register 1, in order.
    std::vector<quint32> searchSpeeds() const
    {
        std::vector<quint32> speeds;
        for (const PtyPeer::Frame& frame : rig.frames) {
            if (frame.function() == 3 && frame.start() == 1 && frame.count() == 1)
                speeds.push_back(frame.baud);
        }
        return speeds;
    }

    ReaderRig rig;
    RegisterBank bank;
};

std::vector<quint32> repeated(std::initializer_list<quint32> speeds, int times)
{
    std::vector<quint32> result;
    for (quint32 speed : speeds)
        result.insert(result.end(), static_cast<size_t>(times), speed);
    return result;
}

TEST_F(BaudSearch, OpenBelowTheLowestSpeedKeepsThePortSpeedAndAimsAt9600)
{
    rig.reader->Close(false);
    ASSERT_TRUE(rig.open(4800));
    EXPECT_EQ(rig.reader->GetBaud(), 4800u);
    EXPECT_EQ(rig.reader->GetMaxBaud(), 9600u);
    EXPECT_FALSE(rig.reader->IsBaudSettled());
}

TEST_F(BaudSearch, FindsTheSpeedAndTheInterruptedIdentificationGoesOn)
{
    bank.answerAtBaud = 57600;

    EXPECT_EQ(rig.reader->Identify(true), OperationResult::Done);

    // The header was asked eight times at 38400 before the search began.
    ASSERT_GE(rig.frames.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(rig.frames[i].start(), CInstReader::headerRegister);
        EXPECT_EQ(rig.frames[i].baud, 38400u);
    }
    // Two connection-check reads and three tries at the old speed, then two at each speed.
    std::vector<quint32> expected = repeated({38400}, 5);
    for (quint32 speed : repeated({9600, 115200}, 2))
        expected.push_back(speed);
    expected.push_back(57600);
    EXPECT_EQ(searchSpeeds(), expected);

    // Found at 57600; the identification then gave the instrument its speed back.
    EXPECT_EQ(rig.host.linkBauds, std::vector<quint32>{57600});
    ASSERT_FALSE(bank.writes.empty());
    EXPECT_EQ(bank.writes.front(), (RegisterBank::Write{13, {384}}));
    EXPECT_EQ(rig.reader->GetBaud(), 38400u);
    EXPECT_TRUE(rig.config.haveReadBaseRegs());
    EXPECT_EQ(rig.config.RegModelNum, 5712);
    EXPECT_TRUE(rig.reader->IsOpen());
    EXPECT_TRUE(rig.reader->IsIdle());
    EXPECT_EQ(scriptedPrompts().transferCaptions, (QStringList{loadString(139), loadString(952)}));
}

TEST_F(BaudSearch, GivesUpAfterTwoPassesTheSecondSlowerAndDropsTheLink)
{
    bank.silent = true;
    rig.reader->SetMaxBaud(4800);

    EXPECT_EQ(rig.reader->Identify(true), OperationResult::Failed);

    // Every speed at least twice in a row (more when a connection check fell due), the list
    // run through twice.
    std::vector<quint32> runs;
    std::vector<int> runLengths;
    for (quint32 speed : searchSpeeds()) {
        if (runs.empty() || runs.back() != speed) {
            runs.push_back(speed);
            runLengths.push_back(0);
        }
        ++runLengths.back();
    }
    const std::vector<quint32> pass{9600, 115200, 57600, 38400, 19200, 4800};
    std::vector<quint32> expected{38400};
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), pass.begin(), pass.end());
    EXPECT_EQ(runs, expected);
    EXPECT_GE(*std::min_element(runLengths.begin(), runLengths.end()), 2);

    // The second pass runs at least 250 ms between ticks.
    const std::vector<quint32>& periods = rig.host.tickPeriods;
    ASSERT_FALSE(periods.empty());
    EXPECT_GE(*std::max_element(periods.begin(), periods.end()), 3 * 256u);
    EXPECT_FALSE(rig.reader->IsOpen());
    EXPECT_TRUE(rig.reader->IsLinkLost());
    EXPECT_TRUE(scriptedPrompts().statusTexts[1].contains(loadString(2059)));
    EXPECT_TRUE(rig.reader->IsIdle());
}

TEST_F(BaudSearch, AnnullaDropsTheLinkWithoutMarkingItLost)
{
    bank.silent = true;
    int searchRounds = 0;
    scriptedPrompts().transferPump = [&](TransferProgress& transfer) {
        if (transfer.caption() == loadString(952) && ++searchRounds == 4) {
            transfer.cancel();
            return;
        }
        rig.answer(nullptr);
        rig.tick();
    };

    EXPECT_EQ(rig.reader->Identify(true), OperationResult::Failed);
    EXPECT_FALSE(rig.reader->IsOpen());
    EXPECT_FALSE(rig.reader->IsLinkLost());
    EXPECT_FALSE(rig.reader->IsOpenFailed());
    EXPECT_EQ(scriptedPrompts().statusTexts[1].last(), loadString(2059));
}

TEST_F(BaudSearch, AnIdentifiedInstrumentIsNotSearched)
{
    rig.config.setHaveReadBaseRegs(true);
    bank.silent = true;

    EXPECT_EQ(rig.reader->ReadRegisters(0, 1), OperationResult::Failed);
    EXPECT_EQ(rig.frames.size(), 8u);
    EXPECT_TRUE(searchSpeeds().empty());
    EXPECT_EQ(scriptedPrompts().transferCaptions, QStringList{loadString(139)});
}

} // namespace
