#include "csessionheader.h"

namespace {

using H = CSessionHeader;

// Session-details text i goes into the column at position i.
constexpr std::array<QString H::*, H::detailCount> detailFields = {
    &H::CompanyName,       &H::OperatorAddress1, &H::OperatorAddress2,    &H::OperatorCity,  &H::OperatorEMailAddress,
    &H::OperatorFaxNumber, &H::OperatorName,     &H::OperatorPhoneNumber, &H::OperatorState, &H::OperatorZipCode,
    &H::SiteName,          &H::ContactName,      &H::SiteAddress1,        &H::SiteAddress2,  &H::SiteCity,
    &H::SiteEMailAddress,  &H::SiteFaxNumber,    &H::SitePhoneNumber,     &H::SiteState,     &H::SiteZipCode,
    &H::Comments,          &H::Custom,
};

} // namespace

QString* CSessionHeader::detail(int index)
{
    if (index < 0 || index >= detailCount)
        return nullptr;
    return &(this->*detailFields[static_cast<size_t>(index)]);
}

const QString* CSessionHeader::detail(int index) const
{
    return const_cast<CSessionHeader*>(this)->detail(index);
}

const std::array<SessionTextColumn, 27>& sessionTextColumns()
{
    static const std::array<SessionTextColumn, 27> columns = {{
        {"InstrumentID", &H::InstrumentID, H::textLimit},
        {"CompanyName", &H::CompanyName, H::textLimit},
        {"ContactName", &H::ContactName, H::textLimit},
        {"OperatorAddress1", &H::OperatorAddress1, H::textLimit},
        {"OperatorAddress2", &H::OperatorAddress2, H::textLimit},
        {"OperatorCity", &H::OperatorCity, H::textLimit},
        {"OperatorEMailAddress", &H::OperatorEMailAddress, H::textLimit},
        {"OperatorFaxNumber", &H::OperatorFaxNumber, H::textLimit},
        {"OperatorName", &H::OperatorName, H::textLimit},
        {"OperatorPhoneNumber", &H::OperatorPhoneNumber, H::textLimit},
        {"OperatorState", &H::OperatorState, H::textLimit},
        {"OperatorZipCode", &H::OperatorZipCode, H::textLimit},
        {"SiteAddress1", &H::SiteAddress1, H::textLimit},
        {"SiteAddress2", &H::SiteAddress2, H::textLimit},
        {"SiteCity", &H::SiteCity, H::textLimit},
        {"SiteEMailAddress", &H::SiteEMailAddress, H::textLimit},
        {"SiteFaxNumber", &H::SiteFaxNumber, H::textLimit},
        {"SiteName", &H::SiteName, H::textLimit},
        {"SitePhoneNumber", &H::SitePhoneNumber, H::textLimit},
        {"SiteState", &H::SiteState, H::textLimit},
        {"SiteZipCode", &H::SiteZipCode, H::textLimit},
        {"SessionInfo", &H::SessionInfo, H::textLimit},
        {"Comments", &H::Comments, H::memoLimit},
        {"Custom", &H::Custom, H::memoLimit},
        {"Applicant", &H::Applicant, H::memoLimit},
        {"Recipient", &H::Recipient, H::memoLimit},
        {"InstrumentConfig", &H::InstrumentConfig, H::memoLimit},
    }};
    return columns;
}
