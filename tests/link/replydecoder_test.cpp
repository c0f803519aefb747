#include "scriptedport.h"

#include "link/modbusreplydecoder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// ":" + hex body + its LRC + CR LF; lower-case when asked.
QByteArray frameOf(const QByteArray& hexBody, bool lowerCase = false)
{
    const QByteArray binary = QByteArray::fromHex(hexBody);
    quint8 sum = 0;
    for (char byte : binary)
        sum = quint8(sum + quint8(byte));
    QByteArray body = hexBody + QByteArray::number(quint8(-sum) | 0x100, 16).mid(1);
    body = lowerCase ? body.toLower() : body.toUpper();
    return ':' + body + "\r\n";
}

struct Decoded {
    bool started;
    bool valid;
    bool frameError;
    ModbusReplyDecoder::Statistics statistics;
    QByteArray left;
};

Decoded decodeOnce(ModbusReplyDecoder& decoder, ScriptedPort& port, const QByteArray& bytes)
{
    bool error = false;
    port.queued += bytes;
    port.receive(error);
    decoder.decode(port);
    return {decoder.isReplyStarted(), decoder.isReplyValid(), decoder.isFrameError(), decoder.statistics(),
            port.contents()};
}

TEST(ReplyDecoder, FramesAreAcceptedOrRejectedByTheirShape)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool valid;
        bool frameError;
    };
    const Case cases[] = {
        {"read reply", frameOf("010304000A000B"), true, false},
        {"lower-case hex", frameOf("010304abcd00ef", true), true, false},
        {"garbage before the colon", "\x01zz" + frameOf("0103020007"), true, false},
        {"write-multiple echo", frameOf("011000000011"), true, false},
        {"memory-read reply", frameOf("015507030102AA"), true, false},
        {"exception, any last pair", ":0183027A\r\n", true, false},
        {"exception, checksum not checked", ":01830200\r\n", true, false},
        {"wrong LRC", ":010302000700\r\n", false, true},
        {"count announces 4, carries 6", frameOf("010304000100020003"), false, true},
        {"count announces 4, carries 2", frameOf("0103040001"), false, true},
        {"CR without LF inside", ":0103\r02000700\r\n", false, true},
        {"not hexadecimal", ":01030200G7F3\r\n", false, true},
        {"no LRC at all", ":010300\r\n", false, true},
    };
    for (const Case& c : cases) {
        ModbusReplyDecoder decoder;
        ScriptedPort port;
        const Decoded result = decodeOnce(decoder, port, c.bytes);
        EXPECT_TRUE(result.started) << c.name;
        EXPECT_EQ(result.valid, c.valid) << c.name;
        EXPECT_EQ(result.frameError, c.frameError) << c.name;
        EXPECT_EQ(result.statistics.goodFrames, c.valid ? 1u : 0u) << c.name;
        EXPECT_EQ(result.statistics.badFrames, c.valid ? 0u : 1u) << c.name;
    }
}

TEST(ReplyDecoder, ValidReplyCarriesItsRegisters)
{
    ModbusReplyDecoder decoder;
    ScriptedPort port;
    ASSERT_TRUE(decodeOnce(decoder, port, frameOf("010304abcd00ef", true)).valid);
    const CModBusCommand& reply = decoder.lastReply();
    EXPECT_EQ(reply.address, 1);
    EXPECT_EQ(reply.function, 3);
    EXPECT_EQ(reply.expectedCount, 4u);
    EXPECT_EQ(reply.payloadLength(), 4u);
    EXPECT_EQ(reply.getRegister(0), 0xABCD);
    EXPECT_EQ(reply.getRegister(1), 0x00EF);
    EXPECT_EQ(reply.getRegister(2), 0); // the LRC is not a register byte
    bool hadReply = false;
    decoder.lastGoodReplyTime(hadReply);
    EXPECT_TRUE(hadReply);
}

TEST(ReplyDecoder, NoiseWithoutColonEmptiesTheRing)
{
    ModbusReplyDecoder decoder;
    ScriptedPort port;
    const Decoded result = decodeOnce(decoder, port, "line noise\r\n");
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.statistics.framesWithoutStart, 1u);
    EXPECT_EQ(result.statistics.framesIncomplete, 1u);
    EXPECT_TRUE(result.left.isEmpty());
}

TEST(ReplyDecoder, FrameSplitAcrossPollsIsDecodedWhenItsLineFeedArrives)
{
    ModbusReplyDecoder decoder;
    ScriptedPort port;
    const QByteArray frame = frameOf("010304000A000B");
    const Decoded first = decodeOnce(decoder, port, frame.left(5));
    EXPECT_FALSE(first.started);
    EXPECT_EQ(first.statistics.framesIncomplete, 1u);
    EXPECT_EQ(first.statistics.framesWithoutStart, 0u);
    EXPECT_EQ(first.left, frame.left(5));

    const Decoded second = decodeOnce(decoder, port, frame.mid(5));
    EXPECT_TRUE(second.valid);
    EXPECT_EQ(decoder.lastReply().getRegister(1), 0x000B);
}

TEST(ReplyDecoder, OneFramePerDecodeTheNextStaysInTheRing)
{
    ModbusReplyDecoder decoder;
    ScriptedPort port;
    const QByteArray second = frameOf("0203020002");
    EXPECT_TRUE(decodeOnce(decoder, port, frameOf("0103020001") + second).valid);
    EXPECT_EQ(port.contents(), second);
    EXPECT_TRUE(decodeOnce(decoder, port, {}).valid);
    EXPECT_EQ(decoder.lastReply().address, 2);
    // A decode over an empty ring clears the flags of the last one.
    decodeOnce(decoder, port, {});
    EXPECT_FALSE(decoder.isReplyValid());
    EXPECT_FALSE(decoder.isReplyStarted());
}

// What two decodes of the bytes leave: flags, counts, the reply taken and the ring's rest.
QByteArray twoDecodes(ScriptedPort& port, const QByteArray& bytes)
{
    ModbusReplyDecoder decoder;
    QByteArray outcome;
    for (const QByteArray& arriving : {bytes, QByteArray()}) {
        const Decoded result = decodeOnce(decoder, port, arriving);
        const CModBusCommand& reply = decoder.lastReply();
        outcome += QByteArray::number(result.started) + QByteArray::number(result.valid)
            + QByteArray::number(result.frameError) + ' ' + QByteArray::number(result.statistics.framesIncomplete) + ' '
            + QByteArray::number(result.statistics.badFrames) + ' ' + QByteArray::number(result.statistics.goodFrames)
            + ' ' + QByteArray::number(reply.address) + ' ' + QByteArray::number(reply.function) + ' '
            + QByteArray::number(reply.subCode) + ' ' + QByteArray::number(reply.expectedCount) + ' '
            + QByteArray(reinterpret_cast<const char*>(reply.data.data()), reply.dataLength).toHex() + " ["
            + result.left + "]\n";
    }
    return outcome;
}

TEST(ReplyDecoder, FramesDecodeAlikeWhereverTheRingWraps)
{
    const QByteArray frames[] = {
        frameOf("010304000A000B") + frameOf("0203020002"),
        frameOf("010304abcd00ef", true),
        frameOf("015507030102AA"),
        ":0183027A\r\n",
        ":0103\r02000700\r\n:01",
        ":01030200G7F3\r\n",
        ":0103020\r\n",                // an odd digit before the line end
        ":\n" + frameOf("0103020001"), // read on past an empty frame's line feed
        ":01\r\n\r\n",
    };
    for (const QByteArray& bytes : frames) {
        ScriptedPort unwrapped;
        const QByteArray expected = twoDecodes(unwrapped, bytes);
        for (qsizetype split = 1; split < bytes.size(); ++split) {
            // The ring's end falls after the first `split` bytes of the frame.
            ScriptedPort port;
            bool error = false;
            port.queued = QByteArray(CBasePortCom::defaultRingSize - split, 'x');
            port.receive(error);
            port.setReadIndex(port.getWriteIndex());
            EXPECT_EQ(twoDecodes(port, bytes), expected) << bytes.toStdString() << " split at " << split;
        }
    }
}

TEST(ReplyDecoder, CompletenessAgainstTheRequestSent)
{
    struct Case {
        const char* name;
        QByteArray reply;
        quint8 requestFunction;
        quint8 address;
        quint16 start;
        quint16 count;
        bool complete;
        bool retry;
        bool exception;
        bool mismatch;
    };
    const Case cases[] = {
        {"read, count matches", frameOf("010304000A000B"), 3, 1, 0, 2, true, false, false, false},
        {"read, any address", frameOf("070302000A"), 3, 0, 0, 1, true, false, false, false},
        {"read, count differs", frameOf("010304000A000B"), 3, 1, 0, 3, false, false, false, true},
        {"read, other address", frameOf("020302000A"), 3, 1, 0, 1, false, false, false, false},
        {"read, other function", frameOf("01060001000A"), 3, 1, 0, 1, false, false, false, true},
        {"exception 2", ":0183027A\r\n", 3, 1, 0, 1, false, false, true, false},
        {"exception 6 (busy)", ":01830600\r\n", 3, 1, 0, 1, false, true, false, false},
        {"exception 9", ":01830900\r\n", 3, 1, 0, 1, false, false, false, false},
        {"write echo matches", frameOf("011000200011"), 16, 1, 0x20, 17, true, false, false, false},
        {"write echo, other count", frameOf("011000200010"), 16, 1, 0x20, 17, false, true, false, false},
        {"write echo, other start", frameOf("011000210011"), 16, 1, 0x20, 17, false, false, false, false},
        {"memory read", frameOf("015507030102AA"), 85, 1, 0, 0, true, false, false, false},
        {"memory read, other sub-function", frameOf("015508030102AA"), 85, 1, 0, 0, false, false, false, false},
        {"broken frame", ":010302000700\r\n", 3, 1, 0, 1, false, true, false, false},
    };
    for (const Case& c : cases) {
        ModbusReplyDecoder decoder;
        ScriptedPort port;
        decodeOnce(decoder, port, c.reply);
        bool retry = true;
        bool exception = true;
        bool mismatch = true;
        const quint8 function = c.requestFunction;
        EXPECT_EQ(
            decoder.isComplete(c.requestFunction, c.address, function, c.start, c.count, retry, exception, mismatch),
            c.complete)
            << c.name;
        EXPECT_EQ(retry, c.retry) << c.name;
        EXPECT_EQ(exception, c.exception) << c.name;
        EXPECT_EQ(mismatch, c.mismatch) << c.name;
    }
}

TEST(ModBusCommand, AccessorsNeverReadPastTheReceivedData)
{
    CModBusCommand command;
    EXPECT_EQ(command.payloadLength(), 0u);
    EXPECT_EQ(command.getRegister(0), 0);
    EXPECT_EQ(command.getRegister(0x7FFFFFFF), 0);
    EXPECT_EQ(command.getRegisterAfterByte(0), 0);
    EXPECT_EQ(command.getDataByte(0xFFFFFFFF), 0);
    command.push(0x12); // only an LRC
    EXPECT_EQ(command.getRegister(0), 0);

    for (quint8 byte : {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0x42})
        command.push(byte);
    // payload: 12 05 00 00 00 00 00 00 41 (the last byte pushed is the LRC)
    EXPECT_EQ(command.payloadLength(), 9u);
    EXPECT_EQ(command.getRegister(0), 0x1205);
    EXPECT_EQ(command.getRegisterAfterByte(0), 0x0500);
    EXPECT_EQ(command.getDataByte(1), 0x41);
    EXPECT_EQ(command.getDataByte(2), 0); // would be the LRC

    CModBusCommand full;
    for (quint32 i = 0; i < CModBusCommand::capacity; ++i)
        ASSERT_TRUE(full.push(quint8(i)));
    EXPECT_FALSE(full.push(0));
    EXPECT_EQ(full.getRegister(1023), 0); // its second byte is the last stored, the LRC
    EXPECT_EQ(full.getRegister(1022), quint16(0xFC << 8 | 0xFD));

    // The registers read in one pass are the ones read one by one, zero past the data.
    CModBusCommand growing;
    for (quint8 byte : {0x12, 0x05, 0x00, 0x41, 0x42, 0x43}) {
        growing.push(byte);
        std::array<quint16, 4> registers{};
        registers.fill(0xFFFF);
        growing.getRegisters(registers);
        for (quint32 i = 0; i < registers.size(); ++i)
            EXPECT_EQ(registers[i], growing.getRegister(i)) << growing.dataLength << " bytes, register " << i;
    }
    std::array<quint16, 1024> all{};
    full.getRegisters(all);
    for (quint32 i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], full.getRegister(i)) << i;
}

} // namespace
