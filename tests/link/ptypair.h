#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for the tester: the program opens the device side by its
// port number, the test talks through the other side.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const;
    QString devicePath() const;
    // The 0-based port index the port table gave the device.
    int portIndex() const;

    // What the tester sends.
    void send(const QByteArray& bytes);
    // What the program sent, waiting at most waitMs for at least `expected` bytes.
    QByteArray receive(qsizetype expected, int waitMs = 2000);
    // Whether the device side's line settings have XON/XOFF on the output (and not the input).
    bool outputFlowControlOnly() const;
    bool noFlowControl() const;
    // The tester's end goes away.
    void closeTesterSide();

private:
    int testerFd_ = -1;
    int deviceFd_ = -1;
    QString devicePath_;
    int portIndex_ = -1;
};
