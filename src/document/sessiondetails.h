#pragma once

#include "storage/csessionheader.h"

#include <QString>

#include <array>

// The session-details record: the 22 texts the session-properties dialog edits and every stored
// session carries in its header (company, operator, site, contact, comments, custom).
struct DossarelType {
    std::array<QString, CSessionHeader::detailCount> texts;
};

// The dialog through the prompts seam; answers what the dialog answered (not examined).
int ShowSessionDetailsDialog(DossarelType& record, bool edit, bool useStored);

// The 22 texts into the header's columns, or back, by their numbering.
void CopyDetailsToSession(const DossarelType& record, CSessionHeader& header);
void CopySessionToDetails(const CSessionHeader& header, DossarelType& record);

// Asks for the details of a session being stored (with the texts entered last time) and puts
// them into its header.
void PrepareSessionDetails(CSessionHeader& header);

// The header's instrument texts: `InstrumentID` the session title, `InstrumentConfig` the subtitle.
void FillSessionNames(CSessionHeader& header, const QString& sessionTitle, const QString& sessionSubtitle);
