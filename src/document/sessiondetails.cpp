/*
 * Carries the session's detail texts between a record, the dialog and a session header. They are
 * matched by position alone, so text i of the record is always detail i of the header.
 */
#include "sessiondetails.h"

#include "common/userprompts.h"

#include <QStringList>

int ShowSessionDetailsDialog(DossarelType& record, bool edit, bool useStored)
{
    QStringList texts(record.texts.begin(), record.texts.end());
    const int result = userPrompts()->editSessionDetails(texts, edit, useStored);
    // Bounded by both sizes: a shorter answer leaves the remaining texts as they were, and surplus
    // texts are ignored.
    for (size_t i = 0; i < record.texts.size() && static_cast<qsizetype>(i) < texts.size(); ++i)
        record.texts[i] = texts[static_cast<qsizetype>(i)];
    return result;
}

void CopyDetailsToSession(const DossarelType& record, CSessionHeader& header)
{
    for (int i = 0; i < CSessionHeader::detailCount; ++i)
        *header.detail(i) = record.texts[static_cast<size_t>(i)];
}

void CopySessionToDetails(const CSessionHeader& header, DossarelType& record)
{
    for (int i = 0; i < CSessionHeader::detailCount; ++i)
        record.texts[static_cast<size_t>(i)] = *header.detail(i);
}

void PrepareSessionDetails(CSessionHeader& header)
{
    DossarelType record;
    // The dialog's answer is not looked at, so the header receives whatever texts the record holds
    // afterwards.
    ShowSessionDetailsDialog(record, true, true);
    CopyDetailsToSession(record, header);
}

void FillSessionNames(CSessionHeader& header, const QString& sessionTitle, const QString& sessionSubtitle)
{
    header.InstrumentConfig = sessionSubtitle;
    header.InstrumentID = sessionTitle;
}
