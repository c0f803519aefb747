#pragma once

class QWidget;

// Moves a dialog that is being shown over the middle of its owner's window (the screen without
// an owner), wherever the window manager would have put it.
void centreOverOwner(QWidget& dialog);
