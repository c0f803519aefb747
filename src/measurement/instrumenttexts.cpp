#include "instrumenttexts.h"

#include "catalogueoptions.h"
#include "cinstconfig.h"
#include "parametercatalogue.h"

#include "common/stringids.h"
#include "common/stringtable.h"

namespace {
// The codes the string table has an own text for, at 3800 + code.
bool hasOwnText(int code)
{
    return (code >= 0 && code <= 9) || (code >= 11 && code <= 19) || code == 21 || (code >= 30 && code <= 33)
        || code == 129 || code == 130;
}

constexpr int connectorNameIds[InstrumentTexts::connectorCount] = {StringId::connectorH,  StringId::connectorS,
                                                                   StringId::connectorEs, StringId::connectorE,
                                                                   StringId::clampEs,     StringId::clampH};

} // namespace

namespace InstrumentTexts {

QString instrumentErrorText(const CInstConfig& config)
{
    const int code = config.nInstrumentError;
    if (code < 0)
        return {};
    if (hasOwnText(code))
        return loadString(StringId::testerErrorFirst + code);
    return QString::asprintf(qUtf8Printable(loadString(StringId::testerErrorCode)), unsigned(code));
}

bool measurementInterrupted(const CInstConfig& config)
{
    return config.nInstrumentError >= 30 && config.nInstrumentError <= 33;
}

QString connectionFaultText(const CInstConfig& config, int terminal, const CatalogueOptions& options)
{
    if (terminal < 0 || terminal >= connectorCount || !config.bConnectorFault[size_t(terminal)])
        return {};
    QString text = loadString(StringId::guideConnectionError);
    if (!config.bOldFirmware)
        text += QLatin1Char(' ') + loadString(ParameterCatalogue::displayLabelId(connectorNameIds[terminal], options));
    return text;
}

} // namespace InstrumentTexts
