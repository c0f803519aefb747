#include "common/hexdigit.h"
#include "common/msclock.h"
#include "common/userprompts.h"
#include "fuzzsupport.h"
#include "link/modbusfunctions.h"
#include "measurement/cinstconfig.h"
#include "measurement/crealtimedata.h"
#include "reader/cinstreader.h"
#include "reader/crecordingdownload.h"
#include "reader/readerhost.h"
#include "scriptedport.h"
#include "storage/icparchive.h"

#include <QBuffer>

#include <array>
#include <optional>
#include <span>
#include <vector>

// A tester that answers the whole reader as the input says: every request gets, tick by tick,
// silence, stray bytes, an exception or a well-formed reply whose registers are the input's
// words. The reader identifies it, then downloads the recording memory (the download steps),
// runs polling cycles (the live block into the live data) or reads the sweep table, over a line
// in memory with a clock that moves only with the ticks. Nothing hangs, every operation ends,
// and a download keeps exactly the records it counted, written as a readable archive.
// Input: steps of a byte; before the reader's requests the next operation, at a request what the
// tester does (a reply's registers and stray bytes follow the byte). The first byte's bit 1
// chooses between identifying the tester and a link reopened to a tester identified before (its
// blocks taken in without a request, bit 0 taking them from the input's words), so most inputs
// spend their ticks past identification and the tester's words are varied without its requests.
namespace {

// About four times what a tester that never answers takes to fail identification (a step's
// eight sends, then the speed search: some 130 ticks); past it an input only repeats waits it
// has already taken, at more cost than the rest of it.
constexpr int tickLimit = 512;
// An input that identifies the tester itself gets a little more than a tester that never
// answers takes to fail (129 ticks) and one operation after it: the operations' steps are for the
// inputs that start identified to reach, at a fraction of the cost.
constexpr int identifyingTickLimit = 160;
constexpr int operationsAfterIdentifying = 1;
constexpr int operationsWhenIdentified = 3;
// Ticks still run once the input is used up, for the reader to take the last answers in; then
// the person cancels (a silent tester costs dozens of ticks a step, and tells nothing new).
constexpr int ticksAfterInput = 4;

quint32 clockMs = 1000000;
FuzzReader* input = nullptr;
CInstReader* reader = nullptr;
ScriptedPort* line = nullptr;
// What the tester does, as a byte of the input modulo 8 says; any other value is a reply.
constexpr std::uint8_t silent = 5;
constexpr std::uint8_t strayBytes = 6;
constexpr std::uint8_t exceptionReply = 7;

// The tester, the clock and the ticking below are the fuzzer's machinery, left out of the coverage:
// what an input reaches is the reader's code, and they run at every tick.
int ticks = 0;
int lastTick = tickLimit;
// Ticks in a row at which nothing reached the line nor left its receive ring, and the reader
// stayed at its step.
int idleTicks = 0;

BV_NOT_COVERED bool mayTick()
{
    if (input->empty())
        lastTick = std::min(lastTick, ticks + ticksAfterInput);
    return ticks < lastTick;
}

// A frame of the tester's bytes (address, function and data), as the line carries it, written
// in place at the end of what the line holds.
BV_NOT_COVERED void sendFrame(std::span<const quint8> bytes)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    QByteArray& queued = line->queued;
    const qsizetype end = queued.size();
    queued.resize(end + 2 * qsizetype(bytes.size()) + 5);
    char* text = queued.data() + end;
    const auto appendHex = [&text](quint8 byte) {
        *text++ = hexDigits[byte >> 4];
        *text++ = hexDigits[byte & 0x0F];
    };
    quint8 sum = 0;
    *text++ = ':';
    for (quint8 byte : bytes) {
        sum = quint8(sum + byte);
        appendHex(byte);
    }
    appendHex(quint8(-sum));
    *text++ = '\r';
    *text = '\n';
}

// The last request on the line, as address, function, start and count; none when nothing new.
struct Request {
    quint8 address = 0;
    quint8 function = 0;
    quint16 start = 0;
    quint16 count = 0;
};

BV_NOT_COVERED std::optional<Request> takeRequest()
{
    QByteArray& written = line->written;
    if (written.isEmpty())
        return std::nullopt;
    const qsizetype end = written.lastIndexOf("\r\n");
    const qsizetype begin = written.lastIndexOf(':', end);
    std::optional<Request> request;
    // Address, function, start and count: the first six bytes, twelve hex digits after the colon.
    if (end >= 0 && begin >= 0 && end - begin > 12) {
        const char* digits = written.constData() + begin + 1;
        const auto at = [digits](int i) {
            return quint8(hexDigitValues[quint8(digits[2 * i])] << 4 | hexDigitValues[quint8(digits[2 * i + 1])]);
        };
        request = Request{at(0), at(1), quint16(at(2) << 8 | at(3)), quint16(at(4) << 8 | at(5))};
    }
    written.resize(0); // the buffer stays for the next request
    return request;
}

// What the tester does at one tick for the request it has; silent once the input is used up.
// A zero byte, the commonest in an input, answers: each silence costs the reader seven ticks
// (its time-out, then its polls before the resend) and after the first few tells nothing new.
BV_NOT_COVERED void answer(const Request& request)
{
    const std::uint8_t what = input->empty() ? silent : input->byte();
    switch (what % 8) {
    case silent: clockMs += reader->GetTimeout(); return; // the request's time runs out
    case strayBytes: line->queued += input->bytes(input->byte() % 64); return;
    case exceptionReply: {
        const std::array<quint8, 3> bytes{request.address, quint8(request.function | 0x80), quint8(input->byte() % 12)};
        sendFrame(bytes);
        return;
    }
    default: break;
    }
    // Address, function, then a byte count and up to 125 registers, or the echoed start and count.
    std::array<quint8, 3 + 2 * 125> bytes{request.address, request.function};
    std::size_t length = 2;
    const auto add16 = [&bytes, &length](quint16 value) {
        bytes[length++] = quint8(value >> 8);
        bytes[length++] = quint8(value & 0xFF);
    };
    if (request.function == ModbusFunction::readHolding) {
        const std::size_t count = std::min<std::size_t>(request.count, 125);
        bytes[length++] = quint8(2 * count);
        std::array<quint16, 125> words;
        input->words(std::span(words).first(count));
        for (quint16 word : std::span(words).first(count))
            add16(word);
    } else {
        add16(request.start);
        add16(request.count);
    }
    sendFrame(std::span<const quint8>(bytes.data(), length));
}

// How far the clock moves at a tick: the link's pace, but once the reader has polled an idle
// line as often as it does before a resend, straight to the end of its wait or time-out (a tick
// between changes nothing but the clock).
BV_NOT_COVERED quint32 tickStep()
{
    const quint32 period = std::max<quint32>(reader->GetTickPeriod(), 1);
    if (idleTicks < int(CBaseInstReader::ticksBeforeResend) || !line->written.isEmpty() || reader->IsIdle())
        return period;
    const quint32 timeout = reader->GetStepTimeout(reader->GetStep());
    const quint32 elapsed = reader->elapsedSinceSend();
    const quint32 untilTimeout = elapsed < timeout ? timeout - elapsed : 0;
    return std::max({period, reader->WaitRemainingMs(), untilTimeout});
}

BV_NOT_COVERED void tick()
{
    ++ticks;
    clockMs += tickStep();
    if (const std::optional<Request> request = takeRequest())
        answer(*request);
    const bool queued = !line->queued.isEmpty();
    const quint32 ringCount = line->getCount();
    const qint32 operation = reader->GetOperation();
    const ReaderStep step = reader->GetStep();
    reader->Service();
    const bool idle =
        !queued && line->getCount() == ringCount && reader->GetOperation() == operation && reader->GetStep() == step;
    idleTicks = idle ? idleTicks + 1 : 0;
}

// Runs each modal transfer tick by tick until it ends (or the tick budget is spent).
class TickingPrompts : public UserPrompts {
public:
    int showMessage(const QString&, const QString&, unsigned flags) override
    {
        return (flags & MessageFlags::ButtonMask) == MessageFlags::Ok ? AnswerOk : AnswerCancel;
    }
    FileExistsAnswer askFileExists(const QString&) override { return FileExistsCancel; }
    std::optional<QString> askOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> askSaveFile(const FileDialogRequest&) override { return std::nullopt; }
    void setStatusText(int, const QString&) override {}
    BV_NOT_COVERED OperationResult runTransfer(TransferProgress& transfer) override
    {
        while (!transfer.isFinished() && mayTick())
            tick();
        if (!transfer.isFinished())
            transfer.cancel();
        return transfer.endCode();
    }
};

class LiveHost : public ReaderHost {
public:
    explicit LiveHost(CInstConfig& config) : live(&config, nullptr) {}
    void SetTickPeriod(quint32) override {}
    bool IsBusy() const override { return busy > 0; }
    void EnterBusy() override { ++busy; }
    void LeaveBusy() override { busy = busy > 0 ? busy - 1 : 0; }
    void RefreshAll() override {}
    void OnLiveTimeBaseRestarted() override { live.Reset(); }
    void OnLiveDataRestarted() override {}
    void OnRecordingsRead() override {}
    bool IsClosing() const override { return false; }
    bool ActiveGraphKeepsRunning() const override { return false; }
    void ShowTrendView() override {}
    bool ConnectAndCheck(bool) override { return false; }
    void SetLinkBaud(quint32) override {}
    void OnLinkEnding() override {}
    int BuildSweepList(quint16*, int) override { return 0; }
    void DecodeLiveBlock(std::span<const quint16> words) override { live.Decode(words); }
    bool TakeNewResult() override { return live.HasNewResult(); }
    void OnSweepPointComplete() override { live.TakeResult(); }
    void OnSweepFinished() override { live.MeasurementEnded(); }
    void OnDownloadProgress(quint32 done, quint32 total) override { check(done <= total); }

    CRealTimeData live;
    int busy = 0;
};

void download()
{
    QByteArray archive;
    QBuffer file(&archive);
    file.open(QIODevice::WriteOnly);
    const OperationResult result = CRecordingDownload::Download(*reader, file);
    const std::vector<quint16>& words = reader->RecordWordsRead();
    check(words.size() == std::size_t(reader->RecordCount()) * CInstReader::recordWords);
    check(reader->RecordCount() <= 2 * CRecordingDownload::recordsPerBank);
    check(result != OperationResult::Done || (!words.empty() && archive.size() > IcpArchive::blockHeaderSize));
}

void pollCycle()
{
    if (!reader->StartPollCycle())
        return;
    while (!reader->IsIdle() && mayTick())
        tick();
}

// The blocks an identification reads from a tester, decoded as it decodes them: with variant's
// bit 0 the input's words (a tester whose header this reader refuses ends the input, as an
// identification would end), otherwise model 5712 or 5711, firmware 2.7 or 1.7 (the older
// register map), under control or not, the function the tester shows, all as variant's bits say.
bool takeIdentifiedTester(CInstConfig& config, std::uint8_t variant)
{
    const bool fromInput = variant & 1;
    std::array<quint16, CInstReader::headerWords> header{};
    if (fromInput) {
        input->words(header);
    } else {
        header[0] = 3; // interface level
        header[2] = variant & 4 ? 5711 : 5712;
        header[10] = variant & 8 ? 0x0107 : 0x0207;
    }
    config.decodeHeaderBlock(header);
    if (config.checkCompatibility() != 0)
        return false;
    std::array<quint16, 5> status{0, quint16(variant & 16 ? 4 : 0), quint16((variant >> 5) % 8), 0, 0};
    std::array<quint16, 1> systemWord{0};
    if (fromInput) {
        input->words(std::span(status).first(std::size_t(config.statusBlockLength())));
        input->words(systemWord);
    }
    config.decodeStatusBlock(std::span(status).first(std::size_t(config.statusBlockLength())), true);
    config.decodeSystemWord(systemWord);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepareFuzzProcess();
    static TickingPrompts prompts;
    setUserPrompts(&prompts);
    MsClock::setSource([] { return clockMs; });
    CBasePortCom::setPauseFunction([](int ms) { clockMs += quint32(ms); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReader bytes(data, size);
    input = &bytes;
    ticks = 0;
    lastTick = tickLimit;
    idleTicks = 0;
    CInstConfig config;
    LiveHost host(config);
    CInstReader instrument(&config);
    CRecordingDownload steps;
    ScriptedPort memoryLine;
    reader = &instrument;
    line = &memoryLine;
    instrument.AttachHost(&host);
    instrument.SetRecordingDownload(&steps);
    instrument.UseBaud(38400);
    instrument.attachLine(&memoryLine);

    const std::uint8_t start = bytes.byte();
    const bool identified = start & 2;
    if (!identified)
        lastTick = identifyingTickLimit;
    const int operations = identified ? operationsWhenIdentified : operationsAfterIdentifying;
    if (identified ? takeIdentifiedTester(config, start) : instrument.Identify(start & 1) == OperationResult::Done) {
        check(config.haveReadBaseRegs());
        for (int operation = 0; operation < operations && !bytes.empty() && mayTick(); ++operation) {
            switch (bytes.byte() % 4) {
            case 0: download(); break;
            case 1: pollCycle(); break;
            case 2: instrument.ReadSweepTable(); break;
            default: instrument.ReadRegisters(bytes.word(), bytes.byte() % 200 + 1); break;
            }
            check(instrument.GetReadResultCount() <= CBaseInstReader::maxRegisters);
            check(config.efs >= 0 && config.efs < MeasurementFunction::count);
        }
    }
    instrument.Close(true);
    check(!instrument.IsOpen());
    return 0;
}
