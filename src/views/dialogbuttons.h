#pragma once

class QDialog;
class QDialogButtonBox;

// "OK" and "Annulla" from the string table, wired to the dialog's accept and reject.
QDialogButtonBox* okCancelButtons(QDialog& dialog);
