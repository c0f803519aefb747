#include "fuzzsupport.h"
#include "link/cmodbusmastersocket.h"
#include "replycheck.h"

#include <QCoreApplication>

#include <sys/socket.h>
#include <unistd.h>

// Whatever a stream peer sends, in whatever pieces, and a peer that hangs up: the socket port
// takes no more than was sent into its receive ring, the ring stays inside its size, and every
// frame in it goes through the reply decoder against the request. Input: a byte choosing the
// request and the flow filter, the address and the count, then steps of a length byte (0: the
// peer hangs up) and that many bytes.
namespace {

// A peer for the whole run: the port reads one end of a local socket pair through the same
// socket code as a TCP connection, and a new pair after a hang-up costs a fraction of a new
// TCP connection. A pair keeps its flow filter (an XON still in flight must meet the filter
// it was counted for), so there is one link with the filter and one without.
struct Link {
    CModBusMasterSocket port;
    int peer = -1;   // the peer's end; -1 once it hung up
    qint64 sent = 0; // on this pair, without what the flow filter drops
    qint64 taken = 0;
    bool filtered = false;

    bool connect()
    {
        hangUp();
        sent = taken = 0;
        if (filtered)
            port.enableFlowFilter();
        else
            port.disableFlowFilter();
        port.close();
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        if (!port.open(ends[0])) {
            ::close(ends[0]);
            ::close(ends[1]);
            return false;
        }
        peer = ends[1];
        return true;
    }

    void hangUp()
    {
        if (peer >= 0)
            ::close(peer);
        peer = -1;
    }

    // Takes in what the peer sent so far; false when some of it does not come within a few waits.
    bool takeSent()
    {
        for (int attempt = 0; taken < sent && attempt < 4; ++attempt) {
            bool error = false;
            taken += port.receive(error);
        }
        return taken >= sent;
    }
};

Link* links[2] = {};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    prepareFuzzProcess();
    new QCoreApplication(*argc, *argv);
    CModBusMasterSocket::setReceiveWait(1);
    for (bool filtered : {false, true}) {
        Link* link = links[filtered] = new Link;
        link->filtered = filtered;
        check(link->connect());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReader input(data, size);
    const std::uint8_t choice = input.byte();
    const std::uint8_t address = input.byte();
    const FuzzRequest request = FuzzRequest::from(choice >> 1, address, input.word());
    // Each input starts on a connection with its filter and nothing left in flight.
    const bool filtered = choice & 1;
    Link* peerLink = links[filtered];
    if (!peerLink->port.isOpen() || peerLink->peer < 0 || !peerLink->takeSent())
        check(peerLink->connect());
    CBasePortCom& port = peerLink->port;
    port.resetRing();
    ModbusReplyDecoder decoder;

    while (!input.empty()) {
        const std::uint8_t length = input.byte();
        if (length == 0) {
            peerLink->hangUp();
            bool error = false;
            port.receive(error);
            decodeAndJudge(port, decoder, request);
            // The next pair at once, so that what the old one freed and the new one holds fall
            // in one input: an input that ends holding more than it freed is run again for leaks.
            check(peerLink->connect());
            break;
        }
        const QByteArrayView piece = input.view(length);
        if (piece.isEmpty())
            break;
        // Handed to the kernel at once: the port takes each piece before the next, so the
        // pair's buffer always has room.
        check(::send(peerLink->peer, piece.constData(), std::size_t(piece.size()), MSG_DONTWAIT | MSG_NOSIGNAL)
              == piece.size());
        // The flow filter drops XON and XOFF as they arrive: they never reach the ring.
        peerLink->sent += piece.size()
            - (filtered ? piece.count(char(CBasePortCom::xonByte)) + piece.count(char(CBasePortCom::xoffByte)) : 0);
        peerLink->takeSent();
        check(peerLink->taken <= peerLink->sent);
        decodeAndJudge(port, decoder, request);
    }
    return 0;
}
