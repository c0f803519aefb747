// The slave as a client on the wire sees it: frames, exception replies, link speed, faults,
// a vanished port and the TCP listener.
#include "ptyclient.h"

#include "simulator/testersimulator.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

using namespace testersim;

namespace {

// Each test gets its own running simulator and a client opened at the matching speed, so request
// log, counters and settings start fresh. The client is declared after the simulator and is
// therefore destroyed before it.
class SlaveLink : public ::testing::Test {
protected:
    void startWith(const SimulatorOptions& options)
    {
        const StartResult started = simulator.start(options);
        // A fatal assertion leaves only this helper, but Google Test skips the test body after a
        // fatal failure in SetUp, so no test runs on a null client.
        ASSERT_TRUE(started.ok) << started.error;
        client = std::make_unique<PtyClient>(started.address, options.instrument.baud);
        ASSERT_TRUE(client->isOpen());
    }
    void SetUp() override { startWith(SimulatorOptions{}); }

    TesterSimulator simulator;
    std::unique_ptr<PtyClient> client;
};

// An exception reply repeats the function with its top bit set and adds the code: exceptionOf(16,
// 2) is {1, 0x90, 2}. The check byte is left out because replyBytes strips it.
std::vector<uint8_t> exceptionOf(uint8_t function, uint8_t code)
{
    return {1, static_cast<uint8_t>(function | 0x80), code};
}

} // namespace

TEST_F(SlaveLink, AnswersTheHeaderReadWithTheIdentification)
{
    // The request of the master's own example, byte for byte.
    const std::string reply = client->exchange(":010300000011EB\r\n");
    const auto words = PtyClient::registers(reply);
    ASSERT_TRUE(words) << reply;
    ASSERT_EQ(words->size(), 17u);
    EXPECT_EQ((*words)[0], 3);      // interface level
    EXPECT_EQ((*words)[2], 5712);   // model
    EXPECT_EQ((*words)[3], 0x2345); // serial 23456789, packed decimal
    EXPECT_EQ((*words)[4], 0x6789);
    EXPECT_EQ((*words)[10], 0x0205); // firmware 2.05
    EXPECT_EQ((*words)[13], 384);    // 38400 baud in hundreds
    EXPECT_EQ(client->read(19, 1), std::vector<uint16_t>{0x0203});
    // Address 01, function 03 and a byte count of 0x22 = 34, two for each of the 17 registers.
    EXPECT_EQ(reply.substr(0, 7), ":010322");

    const auto log = simulator.requestLog();
    // Two entries because the read of register 19 above was logged as well; the header request is
    // the older one and comes first.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].function, 3);
    EXPECT_EQ(log[0].start, 0);
    EXPECT_EQ(log[0].count, 17);
    EXPECT_EQ(log[0].baud, 38400);
}

TEST_F(SlaveLink, AcceptsLowerCaseSplitFramesAndSkipsNoiseBeforeTheColon)
{
    std::string request = PtyClient::readRequest(1026, 1);
    // Register 1026 is 0x0402, so the bytes add up to 0x0B and the check byte is F5: its F is the
    // one letter in the frame that the case change can affect.
    for (char& c : request)
        c = static_cast<char>(std::tolower(c));
    // Six characters end inside a hex pair, after ":01030". The slave has to keep the half pair
    // until the rest arrives.
    client->send("noise" + request.substr(0, 6));
    EXPECT_TRUE(client->staysQuiet(50));
    client->send(request.substr(6));
    EXPECT_EQ(PtyClient::registers(client->receiveLine()), std::vector<uint16_t>{128});
}

TEST_F(SlaveLink, IgnoresBadFramesAndOtherSlaves)
{
    const std::string good = PtyClient::readRequest(0, 1);
    std::string wrongCheck = good;
    // Counted from the end come LF, CR and then the last digit of the check byte. Swapping it for
    // '0', or for '1' if it is '0' already, makes sure that it changes.
    wrongCheck[wrongCheck.size() - 3] = wrongCheck[wrongCheck.size() - 3] == '0' ? '1' : '0';
    const std::string cases[] = {
        wrongCheck, ":01030000\r\n" + good.substr(0, 5) + "ZZ" + good.substr(7), // a bad pair
        ":0103000000\rx\n",                                                      // CR without LF
        PtyClient::readRequest(0, 1, 2),                                         // another slave's request
    };
    // The four strings are sent one by one, and silence after each shows that the slave neither
    // answers nor reports an error for a frame it cannot accept.
    for (const std::string& request : cases) {
        client->send(request);
        EXPECT_TRUE(client->staysQuiet(60)) << request;
    }
    // A request for slave 2 is well formed but must not be counted as a request either.
    EXPECT_EQ(simulator.requestCount(), 0u);
    // A lower bound, since the second string alone holds two bad frames: one cut short and one
    // with ZZ in place of a hex pair.
    EXPECT_GE(simulator.statistics().framesRejected, 3u);
    // A good frame right after the noise is answered.
    EXPECT_EQ(client->read(0, 1), std::vector<uint16_t>{3});
}

TEST_F(SlaveLink, AnswersRefusedRequestsWithTheirExceptionCodes)
{
    struct Case {
        const char* what;
        std::string request;
        std::vector<uint8_t> reply;
    };
    // Code 1 stands for an unknown function, 2 for a register that cannot be read or written, 3
    // for a bad value or count. Several rows sit on a limit: slot 91 of the frequency list starts
    // at 24578 + 180, so four registers from there run into slot 92, and 65500 + 100 passes the
    // last register. The bank register is the one row that is answered normally, with the value 0.
    const Case cases[] = {
        {"read input registers", PtyClient::frame({1, 4, 0, 0, 0, 1}), exceptionOf(4, 1)},
        {"memory read 85", PtyClient::frame({1, 0x55, 7, 8, 0, 0, 0, 0, 0, 0, 1, 1}), exceptionOf(0x55, 1)},
        {"unmapped register", PtyClient::readRequest(300, 1), exceptionOf(3, 2)},
        {"read running off the live block", PtyClient::readRequest(512, 71), exceptionOf(3, 2)},
        {"fifth status word, newer firmware", PtyClient::readRequest(768, 5), exceptionOf(3, 2)},
        {"bank register of a two-bank tester", PtyClient::readRequest(32752, 1), {1, 3, 2, 0, 0}},
        {"frequency list running past 91 slots", PtyClient::readRequest(24578 + 180, 4), exceptionOf(3, 2)},
        {"frequency list slot 92", PtyClient::readRequest(24578 + 182, 1), exceptionOf(3, 2)},
        {"read of 0 registers", PtyClient::readRequest(0, 0), exceptionOf(3, 3)},
        {"read of 126 registers", PtyClient::readRequest(32768, 126), exceptionOf(3, 3)},
        {"read wrapping past 65535", PtyClient::readRequest(65500, 100), exceptionOf(3, 2)},
        {"write to the header", PtyClient::writeRequest(2, {5711}), exceptionOf(16, 2)},
        {"write to the live block", PtyClient::writeRequest(512, {1}), exceptionOf(16, 2)},
        {"start/stop value 3", PtyClient::writeRequest(18, {3}), exceptionOf(16, 3)},
        {"two commands at once", PtyClient::writeRequest(1024, {2 | 4}), exceptionOf(16, 3)},
        {"function 20", PtyClient::writeRequest(1025, {20}), exceptionOf(16, 3)},
        {"link speed 4800", PtyClient::writeRequest(13, {48}), exceptionOf(16, 3)},
        {"byte count not twice the count", PtyClient::frame({1, 16, 0x04, 0x02, 0, 1, 3, 0, 1, 0}), exceptionOf(16, 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PtyClient::replyBytes(client->exchange(c.request)), c.reply) << c.what;
    // Nothing refused was carried out.
    EXPECT_EQ(simulator.state().function, 6);
    EXPECT_EQ(simulator.baud(), 38400);
}

TEST_F(SlaveLink, WritesAreEchoedAndTakeEffect)
{
    // The reply to a write repeats address, function, start and count but not the values: register
    // 1026 is 0x04, 0x02 and the count is 1.
    EXPECT_EQ(PtyClient::replyBytes(client->exchange(PtyClient::writeRequest(1026, {73}))),
              (std::vector<uint8_t>{1, 16, 0x04, 0x02, 0, 1}));
    EXPECT_EQ(PtyClient::replyBytes(client->exchange(PtyClient::writeRequest(1027, {25, 100}))),
              (std::vector<uint8_t>{1, 16, 0x04, 0x03, 0, 2}));
    const InstrumentState state = simulator.state();
    EXPECT_EQ(state.frequencyHz, 73);
    EXPECT_EQ(state.distanceDTenths, 25);
    EXPECT_EQ(state.distanceATenths, 100);
    // A broadcast write is carried out without a reply.
    client->send(PtyClient::writeRequest(1026, {41}, 0));
    // The quiet wait also gives the slave time to carry out the write, since no reply tells the
    // client when that has happened.
    EXPECT_TRUE(client->staysQuiet(60));
    EXPECT_EQ(simulator.state().frequencyHz, 41);
}

TEST_F(SlaveLink, RequestsAtAnotherSpeedAreNotHeard)
{
    // This changes the client's side alone; the simulator still runs at 38400. What arrives is
    // counted as bytes at the wrong speed and never becomes a request.
    client->setSpeed(9600);
    client->send(PtyClient::readRequest(0, 1));
    EXPECT_TRUE(client->staysQuiet(100));
    EXPECT_GT(simulator.statistics().bytesAtWrongSpeed, 0u);
    EXPECT_EQ(simulator.requestCount(), 0u);

    // The tester's speed moved behind the client's back: only the new speed is heard.
    simulator.setBaud(9600);
    // The client has been at 9600 since the start of the test, so it now matches without a change
    // of its own. The register counts in hundreds of baud, hence 96.
    EXPECT_EQ(client->read(13, 1), std::vector<uint16_t>{96});
}

// Register 13 takes the speed in hundreds because 115200 would not fit 16 bits. A client must read
// the reply at the old speed and change its own speed afterwards.
TEST_F(SlaveLink, TheLinkSpeedRegisterSwitchesAfterItsReply)
{
    // The reply still comes at the old speed …
    EXPECT_EQ(PtyClient::replyBytes(client->exchange(PtyClient::writeRequest(13, {1152}))),
              (std::vector<uint8_t>{1, 16, 0, 13, 0, 1}));
    EXPECT_EQ(simulator.baud(), 115200);
    // … and after it the old speed is no longer heard.
    client->send(PtyClient::readRequest(13, 1));
    EXPECT_TRUE(client->staysQuiet(100));
    client->setSpeed(115200);
    EXPECT_EQ(client->read(13, 1), std::vector<uint16_t>{1152});
}

TEST_F(SlaveLink, FaultSwitchesActOnEveryRequest)
{
    struct Case {
        const char* what;
        FaultSettings faults;
        bool answered;
        bool carriedOut;
        Fault logged;
    };
    // Sets the one share that the member pointer names to 1.0, so the fault hits each request, and
    // leaves the other settings at their defaults.
    auto with = [](double FaultSettings::*share) {
        FaultSettings f;
        f.*share = 1.0;
        return f;
    };
    const Case cases[] = {
        {"silent", with(&FaultSettings::silentShare), false, false, Fault::Silent},
        {"busy", with(&FaultSettings::busyShare), true, false, Fault::Busy},
        {"drop", with(&FaultSettings::dropShare), false, true, Fault::Drop},
        {"garble", with(&FaultSettings::garbleShare), true, true, Fault::Garble},
        {"wrong LRC", with(&FaultSettings::wrongLrcShare), true, true, Fault::WrongLrc},
    };
    uint16_t frequency = 41;
    for (const Case& c : cases) {
        simulator.setFaults(c.faults);
        // The log is emptied so that the count of 1 and entry 0 below refer to this case alone.
        simulator.clearRequestLog();
        const int before = simulator.state().frequencyHz;
        // Alternating keeps the written value different from the current one, or a write that was
        // not carried out would go unnoticed. The cases write 73, 41, 73, 41, 73, while the state
        // before them is 128, 128, 128, 73 and 41.
        frequency = frequency == 41 ? 73 : 41;
        client->send(PtyClient::writeRequest(1026, {frequency}));
        // Where no reply is due the wait is cut to 150 ms, and an empty line is the expected
        // result.
        const std::string reply = client->receiveLine(c.answered ? 2000 : 150);
        EXPECT_EQ(!reply.empty(), c.answered) << c.what;
        // An unanswered request may still be on its way on a loaded machine: wait until it was heard.
        ASSERT_TRUE(simulator.waitForRequests(1, std::chrono::seconds(5))) << c.what;
        EXPECT_EQ(simulator.state().frequencyHz, c.carriedOut ? frequency : before) << c.what;
        ASSERT_EQ(simulator.requestCount(), 1u) << c.what;
        EXPECT_EQ(simulator.requestLog()[0].fault, c.logged) << c.what;
        if (c.logged == Fault::Busy) {
            // Code 6 is the Modbus exception for a busy slave. The request is answered but not
            // carried out.
            EXPECT_EQ(PtyClient::replyBytes(reply), exceptionOf(16, 6));
        }
        if (c.logged == Fault::Garble) {
            // Z is not a hex digit, so a garbled reply cannot pass as a valid frame.
            EXPECT_NE(reply.find('Z'), std::string::npos) << reply;
        }
        if (c.logged == Fault::WrongLrc) {
            EXPECT_FALSE(PtyClient::replyBytes(reply)) << reply;
            EXPECT_EQ(reply.substr(0, 13), ":011004020001"); // only the check byte is wrong
        }
    }
}

TEST_F(SlaveLink, ASharedFaultHitsSomeRequestsReproduciblyAndADelayHoldsTheReply)
{
    FaultSettings faults;
    faults.busyShare = 0.5;
    faults.seed = 11;
    auto busyPattern = [&] {
        // Setting the faults again also restarts the random sequence from the seed, which is why
        // the second run of 20 requests must give the same pattern as the first.
        simulator.setFaults(faults);
        std::string pattern;
        for (int i = 0; i < 20; ++i) {
            const auto bytes = PtyClient::replyBytes(client->exchange(PtyClient::readRequest(0, 1)));
            // 0x83 is function 3 with the exception bit set. A missing or damaged reply would
            // count as '.', like a normal one.
            pattern += bytes && (*bytes)[1] == 0x83 ? 'B' : '.';
        }
        return pattern;
    };
    const std::string first = busyPattern();
    EXPECT_NE(first.find('B'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);
    EXPECT_EQ(busyPattern(), first);

    FaultSettings slow;
    slow.replyDelayMs = 300;
    // The new settings replace the old ones whole, so the busy share is gone and the reply after
    // the delay must hold registers.
    simulator.setFaults(slow);
    // The clock is read before sending, so time spent on the request can only lengthen the
    // measured span.
    const auto sent = std::chrono::steady_clock::now();
    client->send(PtyClient::readRequest(0, 1));
    EXPECT_TRUE(client->staysQuiet(150));
    EXPECT_TRUE(PtyClient::registers(client->receiveLine()));
    // The simulator counts whole milliseconds, so the reply may leave a fraction of one early.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(299));
}

TEST_F(SlaveLink, ASplitReplyArrivesInTwoPieces)
{
    FaultSettings faults;
    faults.splitShare = 1.0;
    faults.splitGapMs = 200;
    simulator.setFaults(faults);
    const auto sent = std::chrono::steady_clock::now();
    client->send(PtyClient::readRequest(2, 1));
    // The pieces make one good frame, its tail held back by the gap: a lower bound only, which a
    // slow machine cannot break.
    EXPECT_EQ(PtyClient::registers(client->receiveLine()), std::vector<uint16_t>{5712});
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(199));
    // A split reply is intact and its request carried out, yet the log still marks it as a fault.
    EXPECT_EQ(simulator.requestLog()[0].fault, Fault::Split);
}

TEST_F(SlaveLink, AVanishedTesterLeavesTheClientWithADeadLine)
{
    simulator.vanish();
    EXPECT_FALSE(simulator.running());
    // The client still has its end open, so the loss has to show on the line itself.
    EXPECT_TRUE(client->lineLost());
}

TEST(SlaveTcp, ServesOverALoopbackSocket)
{
    SimulatorOptions options;
    options.transport = SimulatorOptions::Transport::Tcp;
    TesterSimulator simulator;
    const StartResult started = simulator.start(options);
    ASSERT_TRUE(started.ok) << started.error;
    // The port is known only after the start, so the test takes it from the result and not from
    // the options.
    ASSERT_NE(started.tcpPort, 0);
    EXPECT_EQ(started.address, "127.0.0.1:" + std::to_string(started.tcpPort));

    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    const timeval patience{2, 0};
    // Without the two-second limit a missing reply would block recv for ever; with it recv returns
    // -1 and the assertion fails.
    setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(started.tcpPort);
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socketFd, reinterpret_cast<sockaddr*>(&peer), sizeof peer), 0);
    // The socket carries the same colon frames as the serial line, so the frame helpers of the
    // serial client are used unchanged.
    const std::string request = PtyClient::readRequest(2, 1);
    ASSERT_EQ(::send(socketFd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::string reply;
    char c;
    // A stream socket may deliver the reply in pieces, so it is gathered up to the line feed. The
    // empty check comes first because back() needs at least one character.
    while (reply.empty() || reply.back() != '\n') {
        ASSERT_EQ(::recv(socketFd, &c, 1, 0), 1);
        reply.push_back(c);
    }
    EXPECT_EQ(PtyClient::registers(reply), std::vector<uint16_t>{5712});
    ::close(socketFd);
}
