#include "rowvalue.h"

QVariant RowValue::toVariant() const
{
    return std::visit([](const auto& value) { return QVariant::fromValue(value); }, value_);
}
