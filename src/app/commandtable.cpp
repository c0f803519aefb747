/*
 * Builds the frame's actions from a constant table and later brings them in line with the
 * program's state. The constructor makes one action per row, gives it to the owner widget and
 * files it under its id; order_ keeps the order of the rows. apply then asks commandState about
 * each id and sets the action accordingly. The table connects no handlers itself: an action
 * carries its id as data for whoever handles it.
 */
#include "commandtable.h"

#include "commandids.h"
#include "common/stringtable.h"
#include "views/svgicon.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QWidget>

namespace {

// A row names its id and whatever differs from the defaults: no shortcut, not checkable, no icon.
struct CommandSpec {
    int id;
    const char* shortcut = nullptr;
    bool checkable = false;
    const char* icon = nullptr;
};

// The report commands show a set of icons of their own while they are enabled.
constexpr const char* reportIcon = "report";

// The order of the rows is the order of ids(). ToggleMeasurement must keep its row, because apply
// uses its action without a null check.
const CommandSpec commandSpecs[] = {
    {CommandId::FileOpen, "Ctrl+O"},
    {CommandId::FileSaveAs, "Ctrl+S"},
    {CommandId::CreateReport, nullptr, false, reportIcon},
    {CommandId::CreateSpreadsheet},
    {CommandId::EditSessionDetails},
    {CommandId::FilePrint, "Ctrl+P", false, "print"},
    {CommandId::FilePrintPreview, nullptr, false, "preview"},
    {CommandId::ExportPicture},
    {CommandId::FilePrintSetup},
    {CommandId::AppExit},
    {CommandId::ViewLive, nullptr, true, "live"},
    {CommandId::ToolbarBasic, nullptr, true},
    {CommandId::ToolbarAdvanced, nullptr, true},
    {CommandId::ViewStatusBar, nullptr, true},
    {CommandId::ViewInstrument, nullptr, true, "instrument"},
    {CommandId::ViewStatus, nullptr, true},
    {CommandId::ViewModeBar, nullptr, true},
    {CommandId::Connect, nullptr, false, "connect"},
    {CommandId::Disconnect, nullptr, false, "disconnect"},
    {CommandId::ChangeBaudRate},
    {CommandId::ToggleMeasurement},
    {CommandId::ViewConfiguration, nullptr, true, "configure"},
    {CommandId::RecordedData, nullptr, true, "recorded"},
    {CommandId::DownloadAll},
    {CommandId::EraseMemory},
    {CommandId::SetClock},
    {CommandId::Colours},
    {CommandId::Options},
    {CommandId::RecoverData},
    {CommandId::Cascade},
    {CommandId::Tile},
    {CommandId::LoadLayout},
    {CommandId::SaveLayout},
    {CommandId::RestoreDefaultLayout},
    {CommandId::HelpTopics, "F1"},
    {CommandId::ContextHelp, "Shift+F1", false, "contexthelp"},
    {CommandId::CheckForUpdate},
    {CommandId::About, nullptr, false, "about"},
    {CommandId::UserManual},
    {CommandId::ActiveViewKey, "Ctrl+F8"},
    {CommandId::NextPane, "F6"},
    {CommandId::PreviousPane, "Shift+F6"},
};

// Drawn for the small toolbar's size and the large one's.
QIcon iconFor(const char* name)
{
    QIcon icon;
    const auto addPictures = [&icon](const QString& path, QIcon::Mode mode) {
        for (const int side : {16, 32}) {
            const QIcon drawn = svgIcon(path, QSize(side, side));
            // Each drawn size is added on its own, so the icon has pictures made for 16 and 32
            // pixels instead of scaling one to the other.
            for (const QSize& size : drawn.availableSizes())
                icon.addPixmap(drawn.pixmap(size), mode);
        }
    };
    addPictures(CommandTable::iconPath(QLatin1String(name)), QIcon::Normal);
    // Compares the text, not the pointer. Icons without a picture for the disabled mode leave it
    // to Qt to derive one.
    if (qstrcmp(name, reportIcon) == 0)
        addPictures(CommandTable::iconPath(QStringLiteral("report-off")), QIcon::Disabled);
    return icon;
}

} // namespace

CommandTable::CommandTable(QWidget& owner)
{
    for (const CommandSpec& spec : commandSpecs) {
        // The owner is the parent and deletes the actions; the hash only refers to them, so the
        // table must not be used after the owner is gone.
        auto* action = new QAction(loadString(spec.id), &owner);
        // Gives names such as "command57601", by which findChild can reach an action.
        action->setObjectName(QStringLiteral("command%1").arg(spec.id));
        action->setData(spec.id);
        if (spec.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(spec.shortcut)));
        action->setCheckable(spec.checkable);
        if (spec.icon)
            action->setIcon(iconFor(spec.icon));
        owner.addAction(action);
        actions_.insert(spec.id, action);
        order_.append(spec.id);
    }
}

QString CommandTable::iconPath(const QString& name)
{
    return QStringLiteral(":/icons/frame/%1.svg").arg(name);
}

QAction* CommandTable::action(int id) const
{
    // An id without a row gives a null pointer.
    return actions_.value(id);
}

void CommandTable::apply(const CommandContext& context)
{
    for (int id : order_) {
        const CommandState state = commandState(id, context);
        QAction* a = actions_.value(id);
        a->setEnabled(state.enabled);
        // setChecked emits toggled but not triggered, so a handler on triggered does not run
        // because of a refresh.
        if (a->isCheckable())
            a->setChecked(state.checked);
    }
    actions_.value(CommandId::ToggleMeasurement)->setText(loadString(measurementCommandTextId(context)));
}
