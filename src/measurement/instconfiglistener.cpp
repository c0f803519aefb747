#include "instconfiglistener.h"

#include "common/distribution.h"
#include "common/stringids.h"
#include "common/stringtable.h"

int InstConfigListener::GetDistributionFlag() const
{
    return ::distributionFlag();
}

QString InstConfigListener::FormatModelText(int model) const
{
    const QString number = QString::number(static_cast<quint16>(model));
    return QString::asprintf(
        qUtf8Printable(loadString(GetDistributionFlag() == 0 ? StringId::model : StringId::modelDistributed)),
        qUtf8Printable(number));
}
