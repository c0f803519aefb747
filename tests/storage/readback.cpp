/*
 * Lets a test check a written file through another program's eyes: it starts that program, waits
 * for it and returns its trimmed standard output. Both wrappers go through run, which records a
 * time-out or a non-zero exit code as a test failure yet still returns the text. decodeSamples
 * turns hex text into numbers.
 */
#include "readback.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << errors.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

namespace Readback {

QString sqlite(const QString& database, const QString& statement)
{
    return run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database, statement});
}

QString python(const QString& script, const QStringList& arguments)
{
    return run(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
}

QList<qint64> decodeSamples(const QString& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    QList<qint64> samples;
    // An incomplete group at the end is dropped: 10 bytes give two samples.
    for (qsizetype i = 0; i + 3 < bytes.size(); i += 4) {
        const auto b = [&](qsizetype k) { return static_cast<qint64>(static_cast<quint8>(bytes[i + k])); };
        // Lowest byte first, with the sign in the top bit of the fourth byte: 05000000 gives 5 and
        // 05000080 gives -5.
        const qint64 magnitude = b(0) | (b(1) << 8) | (b(2) << 16) | ((b(3) & 0x7F) << 24);
        samples << ((b(3) & 0x80) ? -magnitude : magnitude);
    }
    return samples;
}

} // namespace Readback
