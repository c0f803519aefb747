#include "windowlayouts.h"

#include "layoutfile.h"
#include "trackedviews.h"

#include "common/cdisplaycolors.h"
#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/userprompts.h"
#include "storage/storefiles.h"

#include <QFile>
#include <QMainWindow>

#include <optional>

namespace {

constexpr QLatin1StringView controlPanelKey("ControlPanel");
constexpr QLatin1StringView colourKey("Color");

// The view keys in the order layouts are written; the two without a view of this program keep
// only what the settings hold for them.
struct LayoutViewKey {
    const SettingsKeys::TextSetting& key;
    std::optional<ViewKind> kind;
};
const LayoutViewKey layoutViewKeys[] = {
    {SettingsKeys::ViewStatusScreen, ViewKind::Status},
    {SettingsKeys::ViewRecordedDataListScreen, ViewKind::RecordingList},
    {SettingsKeys::ViewConnectionBitmapScreen, std::nullopt},
    {SettingsKeys::ViewConfig, ViewKind::Configuration},
    {SettingsKeys::ViewInstrumentScreen, ViewKind::Instrument},
    {SettingsKeys::ViewTrendScreen, ViewKind::Trend},
    {SettingsKeys::ViewWaveScreen, std::nullopt},
};

std::optional<ViewKind> trackedKindOf(const QString& key)
{
    for (const ViewKindInfo& info : viewKinds())
        if (key.compare(info.key.keyName(), Qt::CaseInsensitive) == 0)
            return info.kind;
    return std::nullopt;
}

QString rectangleText(const QRect& r)
{
    return QStringLiteral("%1, %2, %3, %4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

// left, top, right, bottom as a rectangle; null when it is not one.
QRect rectangleOf(int left, int top, int right, int bottom)
{
    return left < right && top < bottom ? QRect(left, top, right - left, bottom - top) : QRect();
}

FileDialogRequest layoutDialog()
{
    FileDialogRequest request;
    request.filter = StoreFiles::dialogFilter(loadString(StringId::layoutFilter));
    request.defaultExtension = loadString(StringId::layoutExtension);
    request.initialFolder = StoreFiles::resolveDataDirectory(SettingsKeys::LayoutDirectory.read(), false);
    return request;
}

} // namespace

WindowLayouts::WindowLayouts(QMainWindow& frame, TrackedViews& views, CDisplayColors& colours)
    : frame_(frame), views_(views), colours_(colours)
{
}

void WindowLayouts::restoreFramePlacement()
{
    const QList<int> r = scanNumbers(SettingsKeys::ControlPanel.read(), 4);
    const int maximize = SettingsKeys::ControlPanelMaximize.read();
    FramePlacement placement;
    placement.maximized = maximize > 0;
    placement.normal = rectangleOf(r[0], r[1], r[2], r[3]);
    applyFramePlacement(placement);
    saved_ = currentFramePlacement();
}

void WindowLayouts::takeSnapshot()
{
    saved_ = currentFramePlacement();
    views_.takeSnapshot();
}

bool WindowLayouts::isModified() const
{
    return currentFramePlacement() != saved_ || colours_.changedSinceSaved() || views_.differsFromSnapshot();
}

WindowLayouts::FramePlacement WindowLayouts::currentFramePlacement() const
{
    FramePlacement placement;
    placement.maximized = frame_.isMaximized();
    placement.normal = placement.maximized || frame_.isMinimized() ? frame_.normalGeometry() : frame_.geometry();
    return placement;
}

void WindowLayouts::applyFramePlacement(const FramePlacement& placement)
{
    // A rectangle that is not one leaves the window where it is.
    if (placement.normal.isValid()) {
        if (frame_.isMaximized() || frame_.isMinimized())
            frame_.showNormal();
        frame_.setGeometry(placement.normal);
    }
    if (placement.maximized)
        frame_.showMaximized();
    else
        frame_.showNormal();
}

OperationResult WindowLayouts::save(bool toFile)
{
    OperationResult result = OperationResult::Done;
    QFile file;
    if (toFile) {
        const std::optional<QString> chosen = userPrompts()->askSaveFile(layoutDialog());
        if (!chosen || chosen->isEmpty())
            return OperationResult::Refused;
        file.setFileName(*chosen);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ShowMessage(StoreFiles::fillText(StringId::cannotWrite, {*chosen}), MessageFlags::IconError);
            result = OperationResult::Failed;
        }
    }
    QString text;
    if (file.isOpen())
        text += colours_.textDump();
    colours_.saveToProfile();

    const FramePlacement frame = currentFramePlacement();
    const QString rectangle = rectangleText(frame.normal);
    text += QStringLiteral("%1, %2, %3\r\n").arg(controlPanelKey).arg(int(frame.maximized)).arg(rectangle);
    SettingsKeys::ControlPanel.write(rectangle);
    SettingsKeys::ControlPanelMaximize.write(int(frame.maximized));

    for (const LayoutViewKey& entry : layoutViewKeys) {
        QString placement;
        if (entry.kind && views_.isOpen(*entry.kind)) {
            placement = views_.placement(*entry.kind).format();
        } else {
            const QString stored = entry.key.read();
            if (stored.isEmpty())
                continue;
            ViewPlacement closed = ViewPlacement::parse(stored);
            if (closed.open == 0)
                continue;
            closed.open = 0;
            placement = closed.format();
        }
        entry.key.write(placement);
        text += QStringLiteral("%1, %2\r\n").arg(entry.key.keyName(), placement);
    }
    if (file.isOpen()) {
        const QByteArray bytes = LayoutFile::encode(text);
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            ShowMessage(StoreFiles::fillText(StringId::cannotWrite, {file.fileName()}), MessageFlags::IconError);
            result = OperationResult::Failed;
        }
        file.close();
    }
    takeSnapshot();
    return result;
}

bool WindowLayouts::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(StoreFiles::fillText(StringId::cannotRead, {path}), MessageFlags::IconError);
        return false;
    }
    for (const QString& line : LayoutFile::decodeLines(file.readAll()))
        applyLine(line);
    takeSnapshot();
    save(false);
    return true;
}

void WindowLayouts::applyLine(const QString& line)
{
    const LayoutFile::Line parts = LayoutFile::split(line);
    const QList<int> n = scanNumbers(parts.rest, 7);
    if (parts.key.compare(controlPanelKey, Qt::CaseInsensitive) == 0) {
        FramePlacement placement;
        placement.normal = rectangleOf(n[1], n[2], n[3], n[4]);
        placement.maximized = placement.normal.isValid() && n[0] >= 1;
        applyFramePlacement(placement);
        return;
    }
    if (parts.key.compare(colourKey, Qt::CaseInsensitive) == 0) {
        colours_.setSlot(n[0], quint32(n[1]));
        return;
    }
    const std::optional<ViewKind> kind = trackedKindOf(parts.key);
    if (!kind)
        return;
    const ViewPlacement placement = ViewPlacement::parse(parts.rest);
    if (views_.isOpen(*kind) && placement.open == 0)
        views_.close(*kind);
    else if (!views_.isOpen(*kind) && placement.open != 0)
        views_.open(*kind);
    views_.place(*kind, placement, TrackedViews::layoutMinExtent);
}

void WindowLayouts::loadCommand()
{
    if (isModified()) {
        const int answer =
            ShowMessageId(StringId::layoutChangedQuestion, MessageFlags::YesNoCancel | MessageFlags::IconQuestion);
        if (answer == AnswerCancel)
            return;
        if (answer == AnswerYes && save(true) != OperationResult::Done)
            return;
    }
    const std::optional<QString> chosen = userPrompts()->askOpenFile(layoutDialog());
    if (chosen && !chosen->isEmpty())
        loadFile(*chosen);
}

void WindowLayouts::restoreDefault(const std::function<void()>& showAdvancedToolbar)
{
    frame_.showMaximized();
    showAdvancedToolbar();
    views_.close(ViewKind::Status);
    const auto placeAt = [this](ViewKind kind) {
        ViewPlacement placement = viewKindInfo(kind).defaultPlacement;
        views_.place(kind, placement, TrackedViews::layoutMinExtent);
    };
    const auto placeAndClose = [&](ViewKind kind) {
        if (!views_.isOpen(kind))
            return;
        placeAt(kind);
        views_.close(kind);
    };
    placeAndClose(ViewKind::RecordingList);
    if (views_.open(ViewKind::Configuration))
        placeAt(ViewKind::Configuration);
    if (views_.open(ViewKind::Instrument))
        placeAt(ViewKind::Instrument);
    placeAndClose(ViewKind::Trend);
}
