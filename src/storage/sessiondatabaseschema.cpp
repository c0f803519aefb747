#include "sessiondatabaseschema.h"

#include "common/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

namespace {

// Column types follow the viewer's expectations: long → INTEGER, double → REAL, date-time →
// DATETIME (text "yyyy-MM-dd HH:mm:ss"), text and memo → TEXT, long binary → BLOB.
const char* const schemaStatements[] = {
    "CREATE TABLE Sessions ("
    " SessionNumber INTEGER, StartingChanRecord INTEGER, EndingChanRecord INTEGER,"
    " StartTime DATETIME, Duration REAL, InstrumentID VARCHAR(255), CompanyName VARCHAR(255),"
    " ContactName VARCHAR(255), OperatorAddress1 VARCHAR(255), OperatorAddress2 VARCHAR(255),"
    " OperatorCity VARCHAR(255), OperatorEMailAddress VARCHAR(255), OperatorFaxNumber VARCHAR(255),"
    " OperatorName VARCHAR(255), OperatorPhoneNumber VARCHAR(255), OperatorState VARCHAR(255),"
    " OperatorZipCode VARCHAR(255), SiteAddress1 VARCHAR(255), SiteAddress2 VARCHAR(255),"
    " SiteCity VARCHAR(255), SiteEMailAddress VARCHAR(255), SiteFaxNumber VARCHAR(255),"
    " SiteName VARCHAR(255), SitePhoneNumber VARCHAR(255), SiteState VARCHAR(255),"
    " SiteZipCode VARCHAR(255), SessionInfo VARCHAR(255), Comments TEXT, Custom TEXT,"
    " Applicant TEXT, Recipient TEXT, InstrumentConfig TEXT)",
    "CREATE TABLE ChannelData ("
    " SessionNumber INTEGER, ChannelNumber INTEGER, ChannelName VARCHAR(255), ChannelType INTEGER,"
    " StartTime DATETIME, OffsetTime REAL, RecordDuration REAL, SampleMultiplier REAL,"
    " NumberOfSamples INTEGER, SamplePoints BLOB, ChannelInfo TEXT, TraceColor INTEGER,"
    " ChannelUnits VARCHAR(255), ChannelCode INTEGER, ChannelModifier INTEGER, SampleSize INTEGER)",
    "CREATE INDEX ChannelDataSession ON ChannelData (SessionNumber)",
    "CREATE TABLE DataTypes ("
    " ID INTEGER PRIMARY KEY, DisplayName VARCHAR(255), TypeNumber INTEGER, CodeNumber INTEGER,"
    " ModNumber INTEGER)",
};

bool writeSchema(const QString& path)
{
    const QString connection = QStringLiteral("bv_schema_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            ok = db.transaction();
            QSqlQuery query(db);
            for (const char* statement : schemaStatements)
                ok = ok && query.exec(QString::fromLatin1(statement));
            ok = ok && db.commit();
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

namespace SessionDatabaseSchema {

QString templatePath()
{
    QString folder = SettingsStore::readText(QString::fromLatin1(SettingsStore::settingsSection),
                                             QStringLiteral("AppDataDirectory"));
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("Template.mdb"));
}

bool ensureTemplate()
{
    const QString path = templatePath();
    if (QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Built beside the final name and renamed when complete, so no half-made template remains.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!createDatabase(partial) || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QFileInfo::exists(path);
    }
    return true;
}

bool createDatabase(const QString& path)
{
    if (QFileInfo::exists(path))
        return false;
    return writeSchema(path);
}

} // namespace SessionDatabaseSchema
