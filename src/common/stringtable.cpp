#include "stringtable.h"

#include <QFile>
#include <QHash>

// The resource initializer must be declared at global scope, so it is called from here.
static void initStringResource()
{
    Q_INIT_RESOURCE(strings);
}

namespace {

QString unescape(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw[++i];
        if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else
            out += next;
    }
    return out;
}

QHash<int, QString> readTable()
{
    initStringResource();
    QHash<int, QString> table;
    QFile file(QStringLiteral(":/strings/strings.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (ok)
            table.insert(id, unescape(line.mid(tab + 1)));
    }
    return table;
}

const QHash<int, QString>& table()
{
    static const QHash<int, QString> loaded = readTable();
    return loaded;
}

} // namespace

QString loadString(int id)
{
    return table().value(id);
}

int stringTableSize()
{
    return int(table().size());
}

QLocale stringTableLocale()
{
    return QLocale(QLocale::Italian, QLocale::Italy);
}
