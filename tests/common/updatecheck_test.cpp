// The update check end to end against an HTTPS server of the test's own, on a certificate made
// for the run and trusted only by the check under test.
#include "scriptedprompts.h"

#include "common/distribution.h"
#include "common/settingskeys.h"
#include "common/stringtable.h"
#include "common/updatecheck.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The server needs both halves, while the check under test is given the certificate alone, as its
// CA.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};

// A throwaway self-signed certificate for localhost, made once for the whole run.
const TestCertificate& testCertificate()
{
    // The first caller runs the lambda and later callers get the stored result, so the server and
    // the fixture's SetUp work with one and the same certificate.
    static const TestCertificate made = [] {
        // The folder and the two PEM files vanish when the lambda returns, so both are read into
        // Qt objects before that.
        QTemporaryDir folder;
        QProcess openssl;
        // The key is left without a passphrase so that QSslKey can read it unattended. The
        // alternative name localhost has to match the host written to the UpdateHost setting, or
        // the host name check of the TLS handshake would fail.
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                       folder.filePath("key.pem"), "-out", folder.filePath("cert.pem"), "-days", "2", "-subj",
                       "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"});
        openssl.waitForFinished();
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        QFile cert(folder.filePath("cert.pem"));
        QFile key(folder.filePath("key.pem"));
        cert.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        return TestCertificate{QSslCertificate(cert.readAll()), QSslKey(key.readAll(), QSsl::Ec)};
    }();
    return made;
}

// Answers every request with one HTTP response, or keeps silent; remembers the requests.
class LocalHttpsServer {
public:
    // The TLS configuration is set before listening so that the first connection already has it.
    // The system picks a free port, known only once listen has succeeded, and that port goes into
    // the setting that leads the check here.
    LocalHttpsServer()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(testCertificate().certificate);
        configuration.setPrivateKey(testCertificate().key);
        server_.setSslConfiguration(configuration);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] { serveNext(); });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        SettingsKeys::UpdateHost.write(QStringLiteral("localhost:%1").arg(server_.serverPort()));
    }

    void answer(const QByteArray& body, const QByteArray& status = "200 OK")
    {
        // Content-Length is the size of the body in bytes: "not here" gives 8. The header
        // announces the close that serveNext carries out after writing.
        response_ = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // An empty response means silence: the request is still recorded, but the connection stays
    // open, so the check has to end by its own timeout.
    void keepSilent() { response_.clear(); }

    QList<QByteArray> requests;

private:
    void serveNext()
    {
        auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection());
        // A request may arrive in pieces, so bytes gather in buffered_ until the blank line that
        // ends a header; a GET has no body to wait for. The socket is also the context object, so
        // the connection ends with it.
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            buffered_ += socket->readAll();
            if (!buffered_.contains("\r\n\r\n"))
                return;
            requests.append(buffered_);
            buffered_.clear();
            if (!response_.isEmpty()) {
                socket->write(response_);
                // disconnectFromHost still sends what is waiting to be written before it closes,
                // so the response is not cut off.
                socket->disconnectFromHost();
            }
        });
    }

    QSslServer server_;
    QByteArray response_;
    QByteArray buffered_;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One test switches the flag to 1, which changes the name of the requested list, so each
        // test starts from 0.
        setDistributionFlag(0);
        // The certificate is added to a copy that is given to this check alone. The process-wide
        // default stays without it, which the last test of the file relies on.
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(testCertificate().certificate);
        check.setSslConfiguration(trusting);
        check.setTimeoutMs(5000);
    }

    // Runs one check to its end on the event loop; the messages the user saw.
    QStringList run()
    {
        // The prompts gather until scriptedPrompts().clear(), so a test that runs the check again
        // clears them first to see the messages of one run. The guard's 30 seconds lie well above
        // the check's own 5, so a working timeout ends the run first.
        QEventLoop loop;
        QObject::connect(&check, &UpdateCheck::finished, &loop, &QEventLoop::quit);
        QTimer guard; // a hung check fails the test instead of hanging it
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, [&loop] {
            ADD_FAILURE() << "the check never ended";
            loop.quit();
        });
        guard.start(30000);
        EXPECT_TRUE(check.CheckForUpdate());
        EXPECT_TRUE(check.isRunning()); // the answer comes later: nothing waited for it
        loop.exec();
        return scriptedPrompts().messageTexts();
    }

    LocalHttpsServer server;
    UpdateCheck check;
};

QString text(int id)
{
    return loadString(id);
}

} // namespace

TEST_F(UpdateCheckTest, AListWithoutANewerVersionSaysSoAndAsksForAFreshCopy)
{
    // 1.05.0003 does not count as newer than the running program, while 1.05.0004 in the next test
    // does.
    server.answer("[Software]\r\nBVT=1.05.0003;https://example.org/;\r\nLumaplot=4.0.0;\r\n");
    EXPECT_EQ(run(), QStringList{text(1950)});
    EXPECT_EQ(scriptedPrompts().messages[0].title, text(1173));
    EXPECT_EQ(check.onlineVersions().viewer, "4.0.0;");
    EXPECT_TRUE(scriptedPrompts().webOpened.isEmpty());
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests[0];
    EXPECT_TRUE(request.startsWith("GET /quenby-software/updates/versions.txt HTTP/1.1\r\n"));
    EXPECT_TRUE(request.contains("User-Agent: GetWebFile/1.0\r\n"));
    EXPECT_TRUE(request.contains("Accept: text/plain, text/html\r\n"));
    EXPECT_TRUE(request.contains("Cache-Control: no-cache"));

    scriptedPrompts().clear(); // without the viewer's entry the list counts as unreadable
    setDistributionFlag(1);
    server.answer("[Software]\r\nBVT=1.05.0003\r\n");
    EXPECT_EQ(run(), QStringList{text(1948)});
    EXPECT_TRUE(server.requests[1].startsWith("GET /quenby-software/updates/versionsvt.txt "));
}

TEST_F(UpdateCheckTest, ANewerVersionOpensItsWebPageOnlyWhenTheUserSaysYes)
{
    struct Case {
        const char* entry;
        int answer;
        QStringList opened;
    };
    // The address is the text between the first and the second semicolon. The third case has one
    // that is not a web page and the fourth an empty one, so nothing opens although the user says
    // yes.
    const Case cases[] = {
        {"1.05.0004;https://example.org/download?v=4;", AnswerYes, {"https://example.org/download?v=4"}},
        {"1.05.0004;https://example.org/download?v=4;", AnswerNo, {}},
        {"1.6;file:///usr/bin/xterm;", AnswerYes, {}},
        {"2.0.0;;https://example.org/", AnswerYes, {}},
    };
    for (const Case& c : cases) {
        scriptedPrompts().clear();
        scriptedPrompts().messageAnswers = {c.answer};
        server.answer(QByteArray("[Software]\nBVT=") + c.entry + "\nLumaplot=4.0.0;\n");
        EXPECT_EQ(run(), QStringList{text(1947)}) << c.entry;
        EXPECT_EQ(scriptedPrompts().messages[0].flags & MessageFlags::ButtonMask, MessageFlags::YesNo);
        EXPECT_EQ(scriptedPrompts().webOpened, c.opened) << c.entry;
    }
}

TEST_F(UpdateCheckTest, ABadAnswerEndsInAClearMessage)
{
    // A failed transfer brings two messages, 1946 and then 1948. Garbage that does arrive brings
    // 1948 alone.
    const QStringList unreachable{text(1946), text(1948)};
    struct Case {
        const char* what;
        std::function<void()> serve;
        QStringList messages;
    };
    // The garbage starts with a zero byte, at which a plain C string would end, hence the explicit
    // length. The oversized page does hold a newer version in its first lines, yet it is refused
    // as a whole because of the 1048576 spaces behind them.
    const Case cases[] = {
        {"garbage", [&] { server.answer(QByteArray("\x00\xff[Soft\x01ware]\n=BVT\n<html>", 22)); }, {text(1948)}},
        {"missing page", [&] { server.answer("not here", "404 Not Found"); }, unreachable},
        {"oversized",
         [&] { server.answer("[Software]\nBVT=1.05.0004;https://example.org/;\n" + QByteArray(1 << 20, ' ')); },
         unreachable},
        {"silent server",
         [&] {
             server.keepSilent();
             // The short timeout stays set on the shared check, so this case comes last.
             check.setTimeoutMs(200);
         },
         unreachable},
    };
    for (const Case& c : cases) {
        scriptedPrompts().clear();
        c.serve();
        EXPECT_EQ(run(), c.messages) << c.what;
        EXPECT_TRUE(scriptedPrompts().webOpened.isEmpty()) << c.what;
    }
}

TEST_F(UpdateCheckTest, AServerWhoseCertificateIsNotTrustedIsNotBelieved)
{
    // This replaces the configuration from SetUp. The server offers 9.0.0, which would be
    // announced as newer if the answer were read, so the two failure messages and the empty
    // program entry show that it was dropped.
    check.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    server.answer("[Software]\nBVT=9.0.0;https://example.org/;\nLumaplot=4.0.0;\n");
    EXPECT_EQ(run(), (QStringList{text(1946), text(1948)}));
    EXPECT_TRUE(check.onlineVersions().program.isEmpty());
}
