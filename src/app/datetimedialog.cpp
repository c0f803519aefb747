/*
 * Asks for a date and time within the allowed range, working in whole seconds. The editor holds
 * the current value: show writes it, shownTime reads it back, and ask returns what it holds once
 * the dialog is accepted. OK passes through accept, which checks the range; the PC button waits
 * for the next full second and then closes the dialog by itself.
 */
#include "datetimedialog.h"

#include "views/dialogbuttons.h"

#include "common/formatting.h"
#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString withDates(QString text, const QStringList& dates)
{
    for (const QString& date : dates) {
        // Each date replaces the first "%s" still left, so the order of the list must match the
        // text; surplus dates are ignored.
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, date);
    }
    return text;
}

qint64 pcNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

DateTimeDialog::DateTimeDialog(qint64 lowerBound, QWidget* parent)
    : QDialog(parent), lowerBound_(lowerBound), editor_(new QDateTimeEdit(this)),
      fromPc_(new QPushButton(loadString(StringId::fromPc), this))
{
    setWindowTitle(loadString(StringId::clockTitle));
    editor_->setCalendarPopup(true);
    editor_->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    editor_->setDateTimeRange(QDateTime::fromSecsSinceEpoch(lowerBound_), QDateTime::fromSecsSinceEpoch(upperBound));
    QDialogButtonBox* buttons = okCancelButtons(*this);
    buttons->addButton(fromPc_, QDialogButtonBox::ActionRole);
    connect(fromPc_, &QPushButton::clicked, this, &DateTimeDialog::takeFromPc);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor_);
    layout->addWidget(buttons);
}

std::optional<qint64> DateTimeDialog::ask(qint64 preset)
{
    // Declining to adjust a preset outside the range ends the call before the dialog appears.
    const std::optional<qint64> start = checkRange(preset);
    if (!start)
        return std::nullopt;
    show(*start);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return shownTime();
}

std::optional<qint64> DateTimeDialog::checkRange(qint64 time) const
{
    if (time >= lowerBound_ && time <= upperBound)
        return time;
    const QString text = withDates(loadString(StringId::clockOutOfRange),
                                   {FormatShortDate(time), FormatShortDate(lowerBound_), FormatShortDate(upperBound)});
    if (ShowMessage(text, MessageFlags::OkCancel | MessageFlags::IconQuestion) != AnswerOk)
        return std::nullopt;
    // Either way the answer is the PC's clock held within the range. With a lower bound of 1000
    // and a time of 500, a clock at 2000 gives 2000 and a clock at 800 gives 1000.
    const qint64 pc = pcNowMs() / 1000;
    if (time < lowerBound_)
        return pc <= lowerBound_ ? lowerBound_ : qMin(pc, upperBound);
    return pc >= upperBound ? upperBound : qMax(pc, lowerBound_);
}

qint64 DateTimeDialog::shownTime() const
{
    return editor_->dateTime().toSecsSinceEpoch();
}

void DateTimeDialog::show(qint64 time)
{
    editor_->setDateTime(QDateTime::fromSecsSinceEpoch(time));
}

void DateTimeDialog::accept()
{
    const std::optional<qint64> checked = checkRange(shownTime());
    if (!checked)
        return; // the user declined the adjustment: the dialog stays open
    show(*checked);
    QDialog::accept();
}

void DateTimeDialog::takeFromPc()
{
    // The instrument takes the time at the start of a whole second: shown now, taken when it begins.
    const qint64 next = pcNowMs() / 1000 + 1;
    show(next);
    // Blocks further edits and a second click during the wait; takeAtSecond enables the dialog
    // again.
    setEnabled(false);
    takeAtSecond(next);
}

void DateTimeDialog::takeAtSecond(qint64 second)
{
    // The window stays drawn and the ticks go on while the second comes.
    const qint64 remainingMs = second * 1000 - pcNowMs();
    // A timer that fires early finds time remaining and is set again for the rest.
    if (remainingMs > 0) {
        QTimer::singleShot(std::chrono::milliseconds(remainingMs), Qt::PreciseTimer, this,
                           [this, second] { takeAtSecond(second); });
        return;
    }
    setEnabled(true);
    // The clock is read again, so a late timer yields the actual second and not the planned one.
    const std::optional<qint64> checked = checkRange(pcNowMs() / 1000);
    if (!checked) {
        reject();
        return;
    }
    show(*checked);
    // Calls the base class, because this class's accept would check the range a second time.
    QDialog::accept();
}
