#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class CBaseInstDoc;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;

// One colour the dialog edits: its label, its colour and the colour "Defaults" gives back
// (24-bit values, red in the low byte).
struct TraceColourEntry {
    QString label;
    quint32 colour = 0;
    quint32 defaultColour = 0;
};

// The trace colours: a list of entries with their swatches, several of which may be selected;
// the current colour, edited by its red, green and blue parts, by a named colour or in the
// system colour picker, goes to every selected entry at once.
class TraceColoursDialog : public QDialog {
    Q_OBJECT

public:
    explicit TraceColoursDialog(const QList<TraceColourEntry>& entries, QWidget* parent = nullptr);

    // The colours in entry order, as the dialog holds them now.
    QList<quint32> colours() const;
    quint32 currentColour() const { return current_; }

    QListWidget* entryList() const { return list_; }
    QSpinBox* part(int index) const { return parts_[index]; } // 0 red, 1 green, 2 blue
    QComboBox* namedColours() const { return named_; }
    QPushButton* swatch() const { return swatch_; }
    QPushButton* defaultsButton() const { return defaults_; }

    // The system colour picker over the current colour, with the custom colours of the profile;
    // the picked colour becomes current and goes to the selected entries.
    void pickColour();

private:
    void takeSelection();
    void setCurrent(quint32 colour);
    void applyToSelection();
    void restoreDefaults();
    void showCurrent();
    void showEntry(int row);

    QList<TraceColourEntry> entries_;
    quint32 current_ = 0;
    QListWidget* list_;
    QSpinBox* parts_[3];
    QComboBox* named_;
    QPushButton* swatch_;
    QPushButton* defaults_;
};

// The Colours command: the five editable colours of the document in the dialog; on OK they are
// drawn with at once (and reach the profile when the layout is next saved). True when taken.
bool EditTraceColours(CBaseInstDoc& document, QWidget* parent);
