// The program reaches the tester through Qt's serial port: the pseudo-terminal must take its
// way of opening the line and of setting the speed.
#include "ptyclient.h"

#include "simulator/testersimulator.h"

#include <gtest/gtest.h>

#include <QSerialPort>

using namespace testersim;

namespace {

std::string portExchange(QSerialPort& port, const std::string& request, int waitMs = 1000)
{
    port.write(request.data(), static_cast<qint64>(request.size()));
    port.waitForBytesWritten(1000);
    QByteArray reply;
    while (!reply.endsWith('\n') && port.waitForReadyRead(waitMs))
        reply += port.readAll();
    return reply.toStdString();
}

} // namespace

TEST(QtSerialPort, TalksToTheSimulatorAndItsSpeedIsSeen)
{
    TesterSimulator simulator;
    const StartResult started = simulator.start({});
    ASSERT_TRUE(started.ok) << started.error;
    QSerialPort port(QString::fromStdString(started.address));
    port.setBaudRate(38400);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();

    EXPECT_EQ(PtyClient::registers(portExchange(port, PtyClient::readRequest(2, 1))), std::vector<uint16_t>{5712});

    simulator.setBaud(115200);
    EXPECT_EQ(portExchange(port, PtyClient::readRequest(2, 1), 150), "");
    port.setBaudRate(115200);
    EXPECT_EQ(PtyClient::registers(portExchange(port, PtyClient::readRequest(13, 1))), std::vector<uint16_t>{1152});
    // A speed that has no constant of its own is recognised as well.
    simulator.setBaud(57600);
    port.setBaudRate(57600);
    EXPECT_EQ(PtyClient::registers(portExchange(port, PtyClient::readRequest(13, 1))), std::vector<uint16_t>{576});
}
