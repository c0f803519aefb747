#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

class CBaseInstDoc;

// The document's status lines as a list model: one row per line, its text and its style (9
// ordinary, 6 alarm, which the status view shows with a picture). It follows the document's
// link-state announcements and tells only of the rows that changed.
class StatusLinesModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role : int {
        StyleRole = Qt::UserRole + 1, // quint32: 9 ordinary, 6 alarm
    };

    explicit StatusLinesModel(CBaseInstDoc& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void takeLines();

    CBaseInstDoc& document_;
    QStringList lines_;
    QList<quint32> styles_;
};
