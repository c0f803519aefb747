#pragma once

#include <QString>

class CBaseInstConfig;

// What the output destinations need from the document that owns them.
class StoreHost {
public:
    virtual ~StoreHost() = default;

    // The installed report viewer's version ("%d.%02d.%04d"), empty when unknown.
    virtual QString viewerVersionText() const = 0;
    // The document's own configuration (for version texts when a store names none).
    virtual const CBaseInstConfig& documentConfiguration() const = 0;
    // `InstrumentID` and `InstrumentConfig` of a stored session.
    virtual QString MakeSessionTitle(const CBaseInstConfig& configuration) const = 0;
    virtual QString makeSessionSubtitle() const = 0;
    // Hands a written database to the report viewer (a running one, or a new start).
    virtual void showInReportViewer(const QString& database) = 0;
};
