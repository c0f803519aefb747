#include "instconfiglistener.h"

#include "formattedonce.h"

#include "common/distribution.h"
#include "common/stringids.h"
#include "common/stringtable.h"

int InstConfigListener::GetDistributionFlag() const
{
    return ::distributionFlag();
}

QString InstConfigListener::FormatModelText(int model) const
{
    const bool wire = GetDistributionFlag() == 0;
    const auto number = static_cast<quint16>(model);
    return formattedOnce(quint32(wire) << 16 | number, loadString(wire ? StringId::model : StringId::modelDistributed),
                         [number](const QString& format) {
                             return QString::asprintf(qUtf8Printable(format), qUtf8Printable(QString::number(number)));
                         });
}
