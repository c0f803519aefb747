#include "stringtable.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <atomic>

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
        // A backslash that ends the text has nothing to escape and stays as it is.
        if (c != u'\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        // Takes the escaped character along, so a doubled backslash before n yields one backslash
        // and an n, not a line break.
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

std::atomic<TextLanguage> chosenLanguage{TextLanguage::Italian};

// One language's table: the whole text, decoded once and kept for the program's life, and each
// entry a view into it (a copy only where an escape is undone), so that loading costs no copy
// of every text.
struct Table {
    QString text;
    QHash<int, QString> entries;
};

QString entryText(QStringView raw)
{
    if (raw.contains(u'\\'))
        return unescape(raw);
    return QString::fromRawData(raw.data(), raw.size());
}

const Table* readTable(const QString& resource)
{
    initStringResource();
    auto* table = new Table;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    table->text = QString::fromUtf8(file.readAll());
    const QStringView text(table->text);
    table->entries.reserve(text.count(u'\n') + 1);
    for (QStringView line : text.split(u'\n')) {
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
            table->entries.insert(id, entryText(line.mid(tab + 1)));
    }
    return table;
}

// Never freed: texts handed out view the table's text, and may outlive any static of ours.
const QHash<int, QString>& table(TextLanguage language)
{
    if (language == TextLanguage::English) {
        static const Table* const english = readTable(QStringLiteral(":/strings/strings_en.tsv"));
        return english->entries;
    }
    static const Table* const italian = readTable(QStringLiteral(":/strings/strings.tsv"));
    return italian->entries;
}

} // namespace

void setTextLanguage(TextLanguage language)
{
    chosenLanguage = language;
}

TextLanguage textLanguage()
{
    return chosenLanguage;
}

QString loadString(int id)
{
    return table(chosenLanguage).value(id);
}

QString loadString(int id, TextLanguage language)
{
    return table(language).value(id);
}

QList<int> stringTableIds(TextLanguage language)
{
    QList<int> ids = table(language).keys();
    // QHash keys come in no defined order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

int stringTableSize()
{
    return int(table(chosenLanguage).size());
}

QLocale stringTableLocale()
{
    return textLanguage() == TextLanguage::English ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                                   : QLocale(QLocale::Italian, QLocale::Italy);
}
