// The transfer dialog: the reader's progress while an operation runs, "Annulla" to cancel it.
#include "common/stringtable.h"
#include "common/userprompts.h"
#include "views/transferdialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// A transfer the test ends by hand, as the reader's Finish would.
struct ManualTransfer : TransferProgress {
    // The only figure in this fake is the 40 inside this text, and the first test expects the
    // progress bar to stand at 40.
    QString status = QStringLiteral("Trasferimento 40 %");
    bool finished = false;
    OperationResult code = OperationResult::Refused;
    int cancels = 0;
    QString caption() const override { return QStringLiteral("Trasferimento"); }
    QString statusText() const override { return status; }
    bool isFinished() const override { return finished; }
    OperationResult endCode() const override { return code; }
    // Ends the transfer at once, so a dialog waiting on isFinished() can close, and counts the
    // calls so a test can tell one cancel from none or several.
    void cancel() override
    {
        ++cancels;
        finished = true;
        code = OperationResult::Refused;
    }
};

QPushButton* buttonWithText(QWidget& parent, const QString& text)
{
    for (QPushButton* button : parent.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

TEST(TransferDialogTest, ClosesWithTheOperationsCodeAndShowsItsProgress)
{
    ManualTransfer transfer;
    TransferDialog dialog(transfer);
    QString shownStatus;
    // Starts outside the bar's expected value, so the check for 40 fails if the callback never
    // runs.
    int shownPercent = -1;
    // Queued before run() because it has to fire while run() is waiting. It reads the widgets
    // first, then ends the transfer, which lets run() return.
    QTimer::singleShot(50, [&] {
        shownStatus = dialog.findChild<QLabel*>()->text();
        shownPercent = dialog.findChild<QProgressBar*>()->value();
        transfer.finished = true;
        // Differs from the initial Refused, so the result must come from endCode() as it stands at
        // the end.
        transfer.code = OperationResult::Failed;
    });
    EXPECT_EQ(dialog.run(), OperationResult::Failed);
    EXPECT_EQ(shownStatus, transfer.status);
    EXPECT_EQ(shownPercent, 40);
    EXPECT_EQ(dialog.windowTitle(), transfer.caption());
    EXPECT_EQ(transfer.cancels, 0);

    // No timer is queued here, so run() has to return by itself.
    ManualTransfer done; // already over: no dialog at all
    done.finished = true;
    done.code = OperationResult::Done;
    EXPECT_EQ(TransferDialog(done).run(), OperationResult::Done);
}

TEST(TransferDialogTest, AnnullaCancelsTheTransferWithTwo)
{
    ManualTransfer transfer;
    TransferDialog dialog(transfer);
    QTimer::singleShot(20, [&] {
        QPushButton* cancel = buttonWithText(dialog, loadString(1085));
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    EXPECT_EQ(dialog.run(), OperationResult::Refused);
    // Refused is also the fake's starting code, so this count is what proves the click reached
    // cancel().
    EXPECT_EQ(transfer.cancels, 1);
}

TEST(TransferDialogTest, OpensOverItsOwnerAndEscapeCancelsLikeAnnulla)
{
    QMainWindow owner;
    owner.setGeometry(200, 150, 1000, 700);
    owner.show();
    ManualTransfer transfer;
    TransferDialog dialog(transfer, &owner);
    QPoint offset;
    QTimer::singleShot(20, [&] {
        offset = dialog.frameGeometry().center() - owner.frameGeometry().center();
        dialog.reject(); // what Escape and the close box do
    });
    EXPECT_EQ(dialog.run(), OperationResult::Refused);
    EXPECT_EQ(transfer.cancels, 1);
    // Sums both axes, leaving room for rounded centres: (1, -1) gives 2 and passes, (2, 1) gives 3
    // and fails.
    EXPECT_LE(offset.manhattanLength(), 2);
}
