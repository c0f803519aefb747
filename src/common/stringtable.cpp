/*
 * Turns tab-separated UTF-8 resource files into hash tables from id to text, one per language.
 * Calls that name no language read the atomic chosenLanguage each time, so a switch affects later
 * lookups but not strings already handed out. Every lookup goes through table(), which parses a
 * file the first time its language is asked for.
 */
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

QHash<int, QString> readTable(const QString& resource)
{
    initStringResource();
    QHash<int, QString> table;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Skips lines without a tab (-1) or with an empty id (0).
        if (tab <= 0)
            continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        // Unescaping comes after the split, so an escaped tab or line break cannot cut an entry.
        // If an id repeats, the last line wins.
        if (ok)
            table.insert(id, unescape(line.mid(tab + 1)));
    }
    return table;
}

const QHash<int, QString>& table(TextLanguage language)
{
    if (language == TextLanguage::English) {
        // Initialisation of a local static runs once even with several threads. A table that could
        // not be opened stays empty, with no second attempt.
        static const QHash<int, QString> english = readTable(QStringLiteral(":/strings/strings_en.tsv"));
        return english;
    }
    static const QHash<int, QString> italian = readTable(QStringLiteral(":/strings/strings.tsv"));
    return italian;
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
