/*
 * Puts a row of checkable picture buttons and the start and stop buttons on screen and keeps them
 * in step with the document. ModeSelectState works out which buttons exist, which one is selected
 * and which are enabled; the widgets mirror it. Document signals end in rebuild() when the set of
 * buttons may change, or in refresh() when the link does; both close with updateState(), which has
 * the state recomputed and then copied to the widgets by applyEnabling(). A click goes the other
 * way, through onModeButton() to the configuration.
 */
#include "cdialogbarmodeselect.h"

#include "svgicon.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/documentnotifications.h"
#include "document/measurementcontrol.h"
#include "measurement/cinstconfig.h"
#include "measurement/crealtimedata.h"
#include "reader/cinstreader.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr QSize modeIconSize(32, 32);
constexpr int boldWeight = 700;

// The picture of each function's button.
QString iconPath(int function)
{
    return QStringLiteral(":/icons/mode/%1.svg").arg(function);
}

} // namespace

CDialogBarModeSelect::CDialogBarModeSelect(MeasurementControl& document, QWidget* parent)
    : QWidget(parent), document_(document), group_(new QButtonGroup(this)),
      start_(new QPushButton(loadString(StringId::startButton), this)),
      stop_(new QPushButton(loadString(StringId::stopButton), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    group_->setExclusive(true);
    // The maxButtons widgets are created once, hidden, and reused by each buildButtons(). The
    // group id equals the index in modeButtons_ and in state_.buttons(), which onModeButton() and
    // applyEnabling() rely on.
    for (size_t i = 0; i < modeButtons_.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setIconSize(modeIconSize);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->hide();
        button->setEnabled(false);
        group_->addButton(button, int(i));
        layout->addWidget(button);
        modeButtons_[i] = button;
    }
    layout->addSpacing(12);
    for (QPushButton* button : {start_, stop_}) {
        QFont bold = button->font();
        // A heavier font is kept: weight 400 becomes 700, 900 stays 900.
        bold.setWeight(QFont::Weight(std::max(int(bold.weight()), boldWeight)));
        button->setFont(bold);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // buttonClicked comes from clicks, not from setChecked(), so applyEnabling() can set the
    // checks without changing the function.
    connect(group_, &QButtonGroup::buttonClicked, this, &CDialogBarModeSelect::onModeButton);
    // The enabling is computed again at once: a stop asked for disables STOP before the next refresh.
    connect(start_, &QPushButton::clicked, this, [this] {
        document_.StartMeasurement();
        updateState();
    });
    connect(stop_, &QPushButton::clicked, this, [this] {
        document_.StopMeasurement();
        updateState();
    });
    DocumentNotifications& notifications = document_.Notifications();
    connect(&notifications, &DocumentNotifications::linkStateChanged, this, &CDialogBarModeSelect::refresh);
    connect(&notifications, &DocumentNotifications::measurementModeChanged, this, &CDialogBarModeSelect::rebuild);
    connect(&notifications, &DocumentNotifications::configurationChanged, this, &CDialogBarModeSelect::rebuild);
    buildButtons();
}

void CDialogBarModeSelect::rebuild()
{
    state_.setConnected(document_.Reader().IsOpen());
    buildButtons();
    // The index is looked up after the list is built, since the place of a function depends on the
    // buttons now offered.
    state_.setSelected(state_.buttonIndexForFunction(document_.Configuration().effectiveFunction()));
    updateState();
}

void CDialogBarModeSelect::refresh()
{
    state_.setConnected(document_.Reader().IsOpen());
    updateState();
}

void CDialogBarModeSelect::buildButtons()
{
    state_.buildButtons(document_.Configuration(), document_.GetDistributionFlag());
    const QList<ModeSelectState::Button>& buttons = state_.buttons();
    // With five entries in the list, widgets 0 to 4 are shown and dressed; the others are hidden
    // and keep their old picture until a later build uses them again.
    for (size_t i = 0; i < modeButtons_.size(); ++i) {
        QToolButton* button = modeButtons_[i];
        const bool used = qsizetype(i) < buttons.size();
        button->setVisible(used);
        if (!used)
            continue;
        const ModeSelectState::Button& entry = buttons[qsizetype(i)];
        button->setIcon(svgIcon(iconPath(entry.function), modeIconSize));
        button->setToolTip(loadString(entry.labelId));
        button->setAccessibleName(loadString(entry.labelId));
    }
    updateState();
}

void CDialogBarModeSelect::updateState()
{
    state_.updateState(document_.Configuration(), &document_.Reader(), &document_.LiveData());
    applyEnabling();
}

void CDialogBarModeSelect::applyEnabling()
{
    // The checked button shows the selection; none is checked for a function without a button.
    const int selected = state_.selected();
    // An exclusive group refuses to uncheck its checked button, so without this the old mode would
    // stay checked when the selection matches no button.
    group_->setExclusive(false);
    for (size_t i = 0; i < modeButtons_.size(); ++i) {
        modeButtons_[i]->setChecked(int(i) == selected);
        modeButtons_[i]->setEnabled(state_.modeButtonEnabled(int(i)));
    }
    group_->setExclusive(true);
    start_->setEnabled(state_.startEnabled());
    stop_->setEnabled(state_.stopEnabled());
}

void CDialogBarModeSelect::onModeButton(QAbstractButton* button)
{
    const int index = group_->id(button);
    state_.setSelected(index);
    if (index >= 0 && index < state_.buttons().size()) {
        const int function =
            ModeSelectState::functionForLabel(state_.buttons()[index].labelId, document_.Configuration());
        // With a negative function the configuration is left alone and the click just moves the
        // selection.
        if (function >= 0)
            document_.Configuration().setFunction(function, true);
    }
    updateState();
}
