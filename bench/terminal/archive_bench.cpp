// brevanta-cli's start against a bare Qt Core program's, then listing and storing the sessions of
// the simulator's full memory (1024 sessions) with brevanta-cli, whole processes as a user runs them, each against what
// the same work costs done plainly in the same run: the start of a bare Qt Core program plus a C walk of the archive,
// and for each store the same rows inserted with sqlite3 in one transaction, the same cells written with libxlsxwriter,
// or the same bytes written and synced. Then the stores run in this process at 1 to 4000 sessions, where the cost of
// each added session must stay flat.
#include "baselinereport.h"
#include "fullmemoryarchive.h"
#include "plainarchiveparse.h"

#include "common/distribution.h"
#include "common/languagechoice.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/userprompts.h"
#include "document/cinstdoc.h"
#include "document/sessionstore.h"
#include "storage/cxlsdata.h"
#include "storage/sessiondatabaseschema.h"
#include "terminal/cliarguments.h"
#include "terminal/clicommands.h"
#include "terminal/clisession.h"
#include "terminal/terminalprompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

extern char** environ;

namespace {

constexpr int fullMemory = 1024;
const std::vector<int> growthSizes = {1, 10, 100, 1000, 4000};

QTemporaryDir* home = nullptr;
TerminalPrompts* prompts = nullptr;
int outputNumber = 0;

QString archivePath(int sessions)
{
    return home->filePath(QStringLiteral("memoria%1.icp").arg(sessions));
}

QString newOutput(const char* extension)
{
    return home->filePath(QStringLiteral("out%1.%2").arg(++outputNumber).arg(QLatin1String(extension)));
}

// Runs a program to its end with its output thrown away; its exit code, -1 when it did not run.
int runProgram(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int runCli(const QStringList& words)
{
    std::vector<std::string> command = {BREVANTA_CLI};
    for (const QString& word : words)
        command.push_back(QFile::encodeName(word).toStdString());
    return runProgram(command);
}

// The terminal front end's command run in this process, as its main runs it.
int runInProcess(const QStringList& words)
{
    const CliArguments arguments = parseCliArguments(QStringList{QStringLiteral("brevanta-cli")} + words);
    QString printed;
    QTextStream out(&printed);
    CliSession session(arguments);
    return CliCommands::run(arguments, session, out);
}

void removeOutput(const QString& path)
{
    QFile::remove(path);
}

// One store by brevanta-cli per iteration into a new file, removed outside the timing.
void storeWithCli(benchmark::State& state, const char* option, const char* extension)
{
    for (auto _ : state) {
        const QString output = newOutput(extension);
        if (runCli({QStringLiteral("store"), archivePath(fullMemory), QLatin1String(option), output}) != 0) {
            state.SkipWithError("brevanta-cli did not store the sessions");
            return;
        }
        state.PauseTiming();
        removeOutput(output);
        state.ResumeTiming();
    }
}

void BareQtStart(benchmark::State& state)
{
    for (auto _ : state) {
        if (runProgram({BARE_QT_PROGRAM}) != 0) {
            state.SkipWithError("the bare Qt Core program did not run");
            return;
        }
    }
}

// brevanta-cli's start and end with nothing to do but its help: the language, the settings and
// the command line on a Qt Core application, without Qt Gui.
void CliStart(benchmark::State& state)
{
    for (auto _ : state) {
        if (runCli({QStringLiteral("--help")}) != 0) {
            state.SkipWithError("brevanta-cli did not start");
            return;
        }
    }
}

void PlainParse(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(archivePath(fullMemory));
    for (auto _ : state) {
        const PlainArchiveParse parse = plainArchiveParseFile(path.constData());
        if (parse.records != fullMemory) {
            state.SkipWithError("the archive was not walked");
            return;
        }
        benchmark::DoNotOptimize(parse.checksum);
    }
}

void CliSessions(benchmark::State& state)
{
    for (auto _ : state) {
        if (runCli({QStringLiteral("sessions"), archivePath(fullMemory)}) != 0) {
            state.SkipWithError("brevanta-cli did not list the sessions");
            return;
        }
    }
}

// Every row of every table of a session database, as sqlite3 values.
struct DatabaseRows {
    struct Table {
        std::string name;
        int columns = 0;
        std::vector<sqlite3_value*> values; // row after row
    };
    std::vector<Table> tables;

    DatabaseRows() = default;
    DatabaseRows(const DatabaseRows&) = delete;
    DatabaseRows& operator=(const DatabaseRows&) = delete;
    ~DatabaseRows()
    {
        for (Table& table : tables) {
            for (sqlite3_value* value : table.values)
                sqlite3_value_free(value);
        }
    }
};

bool readRows(const QString& path, DatabaseRows& rows)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    for (const char* name : {"DataTypes", "ChannelData", "Sessions"}) {
        DatabaseRows::Table table;
        table.name = name;
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM " + table.name).c_str(), -1, &select, nullptr) != SQLITE_OK)
            break;
        table.columns = sqlite3_column_count(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < table.columns; ++c)
                table.values.push_back(sqlite3_value_dup(sqlite3_column_value(select, c)));
        }
        sqlite3_finalize(select);
        rows.tables.push_back(std::move(table));
    }
    sqlite3_close(db);
    return rows.tables.size() == 3 && !rows.tables[1].values.empty();
}

bool copyFile(const QByteArray& from, const QByteArray& to)
{
    const int in = open(from.constData(), O_RDONLY);
    const int out = open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char block[65536];
    ssize_t got = 0;
    bool copied = in >= 0 && out >= 0;
    while (copied && (got = read(in, block, sizeof block)) > 0)
        copied = write(out, block, size_t(got)) == got;
    if (in >= 0)
        close(in);
    if (out >= 0)
        close(out);
    return copied && got == 0;
}

// The same rows into an empty database of the same tables: one prepared statement per table,
// bound and stepped in one transaction.
bool insertRows(const QByteArray& emptyDatabase, const QByteArray& path, const DatabaseRows& rows)
{
    sqlite3* db = nullptr;
    bool done = copyFile(emptyDatabase, path) && sqlite3_open(path.constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const DatabaseRows::Table& table : rows.tables) {
        std::string statement = "INSERT INTO " + table.name + " VALUES (?";
        for (int c = 1; c < table.columns; ++c)
            statement += ", ?";
        statement += ")";
        sqlite3_stmt* insert = nullptr;
        done = done && sqlite3_prepare_v2(db, statement.c_str(), -1, &insert, nullptr) == SQLITE_OK;
        for (size_t first = 0; done && first < table.values.size(); first += size_t(table.columns)) {
            for (int c = 0; c < table.columns; ++c)
                sqlite3_bind_value(insert, c + 1, table.values[first + size_t(c)]);
            done = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
        }
        sqlite3_finalize(insert);
    }
    done = done && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

void PlainDatabaseInsert(benchmark::State& state)
{
    const QString stored = newOutput("lpb");
    const QByteArray empty = QFile::encodeName(newOutput("lpb"));
    DatabaseRows rows;
    if (runCli({QStringLiteral("store"), archivePath(fullMemory), QStringLiteral("--db"), stored}) != 0
        || !readRows(stored, rows) || !SessionDatabaseSchema::createDatabase(QFile::decodeName(empty))) {
        state.SkipWithError("no rows to insert");
        return;
    }
    for (auto _ : state) {
        const QByteArray path = QFile::encodeName(newOutput("lpb"));
        if (!insertRows(empty, path, rows)) {
            state.SkipWithError("sqlite3 did not insert the rows");
            return;
        }
        state.PauseTiming();
        removeOutput(QFile::decodeName(path));
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows.tables[1].values.size() / size_t(rows.tables[1].columns));
}

void CliStoreDatabase(benchmark::State& state)
{
    storeWithCli(state, "--db", "lpb");
}

// The workbook's sheets as the store fills them, taken before they are written out.
QList<CXLSData::Sheet> workbookOf(const QString& archive)
{
    const CliArguments arguments =
        parseCliArguments({QStringLiteral("brevanta-cli"), QStringLiteral("sessions"), archive});
    CliSession session(arguments);
    if (!session.prepare() || !CliCommands::openSessions(archive, session.document()))
        return {};
    CInstDoc& doc = session.document();
    CListsOfRecordedData& lists = doc.Lists();
    COutputDestinations& outputs = doc.outputs();
    prompts->queueFileAnswer(newOutput("xlsx"));
    int kind = 0;
    for (int i = 0; i < lists.sessionCount(); ++i) {
        CSavedDownloadData& s = *lists.sessionAt(i);
        if (outputs.chooseStoreDestination(kind, 1, s.configuration(), i == 0, {}) != OperationResult::Done)
            return {};
        outputs.writers().writeInstrumentRows(kind, s.configuration());
        SessionStore::writeTo(s, doc, kind);
    }
    outputs.writers().spreadsheet().finishSheet();
    QList<CXLSData::Sheet> sheets = outputs.writers().spreadsheet().sheets();
    outputs.writers().spreadsheet().reset();
    return sheets;
}

// A workbook's cells as libxlsxwriter takes them: text in UTF-8, numbers as they are.
struct PlainCell {
    lxw_row_t row;
    lxw_col_t column;
    int emphasis;
    std::variant<std::string, double> value;
};
struct PlainSheet {
    std::string name;
    std::vector<std::pair<lxw_col_t, double>> widths;
    std::vector<PlainCell> cells;
};

std::vector<PlainSheet> plainSheetsOf(const QList<CXLSData::Sheet>& sheets)
{
    std::vector<PlainSheet> plain;
    for (const CXLSData::Sheet& sheet : sheets) {
        PlainSheet out{sheet.name.toStdString(), {}, {}};
        for (auto it = sheet.columnWidths.cbegin(); it != sheet.columnWidths.cend(); ++it)
            out.widths.emplace_back(lxw_col_t(it.key() - 1), it.value());
        for (const auto& [key, cell] : sheet.cells) {
            PlainCell c{lxw_row_t((key >> 8) - 1), lxw_col_t((key & 0xFF) - 1), cell.emphasis, 0.0};
            if (const auto* text = std::get_if<QString>(&cell.value))
                c.value = text->toStdString();
            else
                c.value = std::get<double>(cell.value);
            out.cells.push_back(std::move(c));
        }
        plain.push_back(std::move(out));
    }
    return plain;
}

bool writeWorkbook(const std::string& path, const std::vector<PlainSheet>& sheets)
{
    lxw_workbook_options options{};
    options.use_zip64 = LXW_TRUE; // as the program writes its workbooks
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (!workbook)
        return false;
    // The label emphasis is bold, the second one bold and italic.
    std::map<int, lxw_format*> formats = {{CXLSData::Plain, nullptr}};
    for (const int emphasis : {CXLSData::Label, CXLSData::Second}) {
        formats[emphasis] = workbook_add_format(workbook);
        format_set_bold(formats[emphasis]);
        if (emphasis == CXLSData::Second)
            format_set_italic(formats[emphasis]);
    }
    for (const PlainSheet& sheet : sheets) {
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
        for (const auto& [column, width] : sheet.widths)
            worksheet_set_column(worksheet, column, column, width, nullptr);
        for (const PlainCell& cell : sheet.cells) {
            lxw_format* format = formats[cell.emphasis];
            if (const auto* text = std::get_if<std::string>(&cell.value)) {
                if (text->empty())
                    worksheet_write_blank(worksheet, cell.row, cell.column, format);
                else
                    worksheet_write_string(worksheet, cell.row, cell.column, text->c_str(), format);
            } else {
                worksheet_write_number(worksheet, cell.row, cell.column, std::get<double>(cell.value), format);
            }
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

void PlainWorkbook(benchmark::State& state)
{
    const std::vector<PlainSheet> sheets = plainSheetsOf(workbookOf(archivePath(fullMemory)));
    if (sheets.empty()) {
        state.SkipWithError("no cells to write");
        return;
    }
    size_t cells = 0;
    for (const PlainSheet& sheet : sheets)
        cells += sheet.cells.size();
    for (auto _ : state) {
        const QString path = newOutput("xlsx");
        if (!writeWorkbook(QFile::encodeName(path).toStdString(), sheets)) {
            state.SkipWithError("libxlsxwriter did not write the workbook");
            return;
        }
        state.PauseTiming();
        removeOutput(path);
        state.ResumeTiming();
    }
    state.counters["cells"] = double(cells);
}

void CliStoreSpreadsheet(benchmark::State& state)
{
    storeWithCli(state, "--xlsx", "xlsx");
}

void PlainCsvWrite(benchmark::State& state)
{
    const QString stored = newOutput("csv");
    QFile file(stored);
    if (runCli({QStringLiteral("store"), archivePath(fullMemory), QStringLiteral("--csv"), stored}) != 0
        || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no comma-separated file to copy");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        const QString path = newOutput("csv");
        const int out = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written =
            out >= 0 && write(out, bytes.constData(), size_t(bytes.size())) == bytes.size() && fsync(out) == 0;
        if (out >= 0)
            close(out);
        if (!written) {
            state.SkipWithError("the bytes were not written");
            return;
        }
        state.PauseTiming();
        removeOutput(path);
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytes.size());
}

void CliStoreCsv(benchmark::State& state)
{
    storeWithCli(state, "--csv", "csv");
}

// The store of `sessions` sessions in this process, into a new file each time.
void storeInProcess(benchmark::State& state, const char* option, const char* extension)
{
    const QString archive = archivePath(int(state.range(0)));
    for (auto _ : state) {
        const QString output = newOutput(extension);
        if (runInProcess({QStringLiteral("store"), archive, QLatin1String(option), output}) != 0) {
            state.SkipWithError("the sessions were not stored");
            return;
        }
        state.PauseTiming();
        removeOutput(output);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("items are sessions");
}

void StoreDatabase(benchmark::State& state)
{
    storeInProcess(state, "--db", "lpb");
}
void StoreSpreadsheet(benchmark::State& state)
{
    storeInProcess(state, "--xlsx", "xlsx");
}
void StoreCsv(benchmark::State& state)
{
    storeInProcess(state, "--csv", "csv");
}

void growing(benchmark::internal::Benchmark* benchmark)
{
    for (const int size : growthSizes)
        benchmark->Arg(size);
}

BENCHMARK(BareQtStart)->Unit(benchmark::kMillisecond);
BENCHMARK(CliStart)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(CliSessions)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainDatabaseInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(CliStoreDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(CliStoreSpreadsheet)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCsvWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(CliStoreCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreDatabase)->Unit(benchmark::kMillisecond)->Apply(growing);
BENCHMARK(StoreSpreadsheet)->Unit(benchmark::kMillisecond)->Apply(growing);
BENCHMARK(StoreCsv)->Unit(benchmark::kMillisecond)->Apply(growing);

} // namespace

int main(int argc, char** argv)
{
    // Every program of the run, this one too, keeps its settings in a home of its own.
    QTemporaryDir folder;
    home = &folder;
    qputenv("HOME", folder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LC_ALL");
    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    LanguageChoice::apply({});
    QCoreApplication::setOrganizationName(loadString(StringId::companyName));
    QCoreApplication::setApplicationName(loadString(StringId::applicationName));
    loadDistributionFlag();
    TerminalPrompts terminal;
    terminal.setQuiet(true);
    prompts = &terminal;
    setUserPrompts(&terminal);
    for (const int size : growthSizes) {
        if (!writeFullMemoryArchive(archivePath(size), size))
            return 1;
    }
    if (!writeFullMemoryArchive(archivePath(fullMemory), fullMemory))
        return 1;

    const std::vector<std::string> plainStart = {"BareQtStart", "PlainParse"};
    const auto with = [&plainStart](const char* writing) {
        std::vector<std::string> parts = plainStart;
        parts.emplace_back(writing);
        return parts;
    };
    const int code = runWithBaselineReport(
        argc, argv, {},
        {{"CliStart", {"BareQtStart"}, 3},
         {"CliSessions", plainStart, 10},
         {"CliStoreDatabase", with("PlainDatabaseInsert"), 2},
         {"CliStoreSpreadsheet", with("PlainWorkbook"), 1.5},
         {"CliStoreCsv", with("PlainCsvWrite"), 3}},
        {{"StoreDatabase", growthSizes, 0.2}, {"StoreSpreadsheet", growthSizes, 0.2}, {"StoreCsv", growthSizes, 0.2}});
    setUserPrompts(nullptr);
    return code;
}
