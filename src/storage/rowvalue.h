#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <variant>

// One value of a row in a statement's order: a whole number, a number, a text or bytes; a null
// text or byte array is NULL, as Qt's drivers take them. Kept as its own type, not as a QVariant,
// so a session file's rows are bound without converting every value through Qt's meta types.
class RowValue {
public:
    using Value = std::variant<int, qint64, double, QString, QByteArray>;

    RowValue(int value) : value_(value) {}
    RowValue(qint64 value) : value_(value) {}
    RowValue(double value) : value_(value) {}
    RowValue(QString value) : value_(std::move(value)) {}
    RowValue(QByteArray value) : value_(std::move(value)) {}

    const Value& value() const { return value_; }

    // The value as Qt SQL binds it on the team server, of the same type as before.
    QVariant toVariant() const;

private:
    Value value_;
};
