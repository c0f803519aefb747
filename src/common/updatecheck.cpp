/*
 * Runs one update check at a time as a chain of network signals. CheckForUpdate clears the old
 * result and starts the request; takeAnswer parses the reply into versions_, and report compares
 * it with the program's own version and shows the messages. While reply_ is set a check counts as
 * running. Every path through report ends in finished().
 */
#include "updatecheck.h"

#include "distribution.h"
#include "settingskeys.h"
#include "stringids.h"
#include "stringtable.h"
#include "userprompts.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

int showUpdateMessage(int stringId, unsigned flags)
{
    return userPrompts()->showMessage(loadString(StringId::applicationName), loadString(stringId), flags);
}

} // namespace

UpdateCheck::UpdateCheck(QObject* parent) : QObject(parent)
{
    // A fresh copy every time, and never a cached one.
    network_.setCache(nullptr);
}

QUrl UpdateCheck::versionListUrl(int distributionFlag)
{
    const QString path = distributionFlag == 0 ? QStringLiteral("/quenby-software/updates/versions.txt")
                                               : QStringLiteral("/quenby-software/updates/versionsvt.txt");
    return QUrl(QStringLiteral("https://") + SettingsKeys::UpdateHost.read() + path, QUrl::StrictMode);
}

bool UpdateCheck::CheckForUpdate()
{
    // Must come before the reset, so a refused call leaves the running check alone.
    if (isRunning())
        return false;
    versions_ = {};
    FetchVersionList();
    return true;
}

void UpdateCheck::FetchVersionList()
{
    const QUrl url = versionListUrl(distributionFlag());
    if (!url.isValid() || url.host().isEmpty()) {
        // Here report runs inside CheckForUpdate: finished() is emitted before that call returns
        // true, so connect to the signal first.
        report(false);
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("GetWebFile/1.0"));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("text/plain, text/html"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs_);
    request.setSslConfiguration(ssl_);
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, &UpdateCheck::limitAnswer);
    connect(reply_, &QNetworkReply::finished, this, &UpdateCheck::takeAnswer);
}

void UpdateCheck::limitAnswer(qint64 received)
{
    // Exactly 65536 bytes still pass; one more aborts. The abort makes the reply emit finished, so
    // takeAnswer runs and sees an error.
    if (received > maxAnswerBytes && reply_)
        reply_->abort();
}

void UpdateCheck::takeAnswer()
{
    QNetworkReply* reply = reply_;
    // The reply is still emitting its signal, so it may only be deleted later, from the event
    // loop.
    reply->deleteLater();
    // Cleared before report, so isRunning() is already false while messages are open and a slot on
    // finished() can start another check.
    reply_.clear();
    // Checks the size again, on what is actually waiting to be read.
    const bool fetched = reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= maxAnswerBytes;
    if (fetched)
        versions_ = VersionList::parse(reply->read(maxAnswerBytes));
    report(fetched);
}

void UpdateCheck::report(bool fetched)
{
    if (!fetched)
        showUpdateMessage(StringId::versionListUnreachable, MessageFlags::Ok | MessageFlags::IconWarning);
    const qint64 own = VersionList::versionNumber(loadString(StringId::ownVersion));
    const qint64 online = VersionList::versionNumber(versions_.program);
    // Zero counts as no usable online version, so it never leads to the download question.
    if (online != 0 && own < online) {
        if (showUpdateMessage(StringId::newerVersionQuestion, MessageFlags::YesNo | MessageFlags::IconQuestion)
            == AnswerYes) {
            const QString address = VersionList::downloadAddress(versions_.program);
            if (VersionList::isWebAddress(address))
                userPrompts()->openWebAddress(address);
        }
    } else if (!versions_.viewer.isEmpty() && online != 0) {
        showUpdateMessage(StringId::latestSoftware, MessageFlags::Ok | MessageFlags::IconWarning);
    } else {
        showUpdateMessage(StringId::webServerUnreadable, MessageFlags::Ok | MessageFlags::IconWarning);
    }
    emit finished();
}
