#pragma once

#include "versionlist.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>

class QNetworkReply;

// The update check: fetches the version list over HTTPS from the host of the settings without
// ever blocking the event loop, then tells the user whether a newer version exists and, when
// they want it, opens its download page (only a web page). A failed, slow, oversized or
// unreadable answer ends in a message instead.
class UpdateCheck : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 20000;
    static constexpr qint64 maxAnswerBytes = 64 * 1024;

    explicit UpdateCheck(QObject* parent = nullptr);

    // The list's address for the distribution flag (its path is fixed; the host is a setting).
    static QUrl versionListUrl(int distributionFlag);

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // Tests trust their own server's certificate through this; the product keeps the system's.
    void setSslConfiguration(const QSslConfiguration& configuration) { ssl_ = configuration; }

    // Starts a check; false while one is still running.
    bool CheckForUpdate();
    bool isRunning() const { return !reply_.isNull(); }
    const OnlineVersions& onlineVersions() const { return versions_; }

signals:
    // The check is over and its messages have been answered.
    void finished();

private:
    void FetchVersionList();
    void takeAnswer();
    void limitAnswer(qint64 received);
    void report(bool fetched);

    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QSslConfiguration ssl_ = QSslConfiguration::defaultConfiguration();
    int timeoutMs_ = defaultTimeoutMs;
    OnlineVersions versions_;
};
