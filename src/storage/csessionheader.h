#pragma once

#include <QDateTime>
#include <QString>

#include <array>

// The row buffer of the `Sessions` table: one session of a session database as the report
// viewer reads it. Fields keep their column names.
struct CSessionHeader {
    static constexpr int detailCount = 22;
    static constexpr int textLimit = 255;
    static constexpr int memoLimit = 65000;

    qint32 SessionNumber = 0;
    qint32 StartingChanRecord = 0;
    qint32 EndingChanRecord = -1;
    QDateTime StartTime; // calendar date-time (wall clock, kept as UTC); invalid while unset
    double Duration = 0;
    QString InstrumentID;
    QString CompanyName;
    QString ContactName;
    QString OperatorAddress1;
    QString OperatorAddress2;
    QString OperatorCity;
    QString OperatorEMailAddress;
    QString OperatorFaxNumber;
    QString OperatorName;
    QString OperatorPhoneNumber;
    QString OperatorState;
    QString OperatorZipCode;
    QString SiteAddress1;
    QString SiteAddress2;
    QString SiteCity;
    QString SiteEMailAddress;
    QString SiteFaxNumber;
    QString SiteName;
    QString SitePhoneNumber;
    QString SiteState;
    QString SiteZipCode;
    QString SessionInfo;
    QString Comments;
    QString Custom;
    QString Applicant;
    QString Recipient;
    QString InstrumentConfig;

    // The header column that session-details text i (0..21) fills; null outside that range.
    QString* detail(int index);
    const QString* detail(int index) const;
};

// One text or memo column of `Sessions`: its name, its field and the length the viewer binds.
struct SessionTextColumn {
    const char* name;
    QString CSessionHeader::*field;
    int limit;
};

// The text and memo columns in binding order (they follow the five numeric and date columns).
const std::array<SessionTextColumn, 27>& sessionTextColumns();
