#pragma once

#include <QList>

class CInstConfig;
class CInstReader;
class CRealTimeData;

// What the mode-select bar offers and allows: the function buttons of the identified model in
// their fixed order, the checked one, and which buttons are enabled from the link, the
// measurement running on the tester, the reader's start/stop watch and the input voltage.
class ModeSelectState {
public:
    static constexpr int maxButtons = 8;

    struct Button {
        int function; // the function the button stands for (DC: the two-wire manual code)
        int labelId;  // its name in the current vocabulary, the key of functionForLabel
    };

    // The available functions of the model, in the bar's order; keeps the checked button in range.
    void buildButtons(const CInstConfig& configuration, int distributionFlag);
    // The button of the tester's function; -1 for a function without one (coupling, none).
    int buttonIndexForFunction(int function) const;
    // reader and liveData are absent without a document.
    void updateState(const CInstConfig& configuration, const CInstReader* reader, const CRealTimeData* liveData);

    // The function a button's label selects under the configuration; -1 for an unknown label.
    static int functionForLabel(int labelId, const CInstConfig& configuration);

    const QList<Button>& buttons() const { return buttons_; }
    int selected() const { return selected_; }
    void setSelected(int index) { selected_ = index; }
    void setConnected(bool connected) { connected_ = connected; }

    bool modeButtonEnabled(int index) const;
    bool startEnabled() const { return startAllowed_ && connected_; }
    bool stopEnabled() const { return stopAllowed_ && connected_; }

private:
    QList<Button> buttons_;
    int selected_ = -1;
    int highlight_ = -1; // the button that stays usable while a measurement runs
    bool connected_ = false;
    bool startAllowed_ = false;
    bool stopAllowed_ = false;
    bool modeChangeAllowed_ = false;
};
