#pragma once

#include "common/userprompts.h"
#include "link/structusbtype.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The connection dialog: the auto-connect box, the link types to list (recognised devices,
// numbered ports, or every port number unprobed), the port (or a device path typed by hand),
// the speed within the request's range and the bus address. The choice is written back into
// the request; the two link-type boxes are kept in the settings. "Guida" opens the user manual,
// the program's help.
class ConnectionDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int lowestAddress = 1;
    static constexpr int highestAddress = 247;
    static constexpr int searchNoticeMs = 5000;

    explicit ConnectionDialog(ConnectionRequest& request, QWidget* parent = nullptr);

    // Runs the dialog; false when cancelled (the request then only takes the auto-connect box).
    bool ask();

    QComboBox* portList() const { return ports_; }
    QComboBox* speedList() const { return speeds_; }
    QLineEdit* devicePathField() const { return devicePath_; }
    QSpinBox* addressField() const { return address_; }
    QCheckBox* autoConnectBox() const { return autoConnect_; }
    QCheckBox* usbBox() const { return useUsb_; }
    QCheckBox* comBox() const { return useCom_; }
    QCheckBox* allPortsBox() const { return showAllPorts_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* helpButton() const { return help_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillLists();
    // The recognised devices into the port list; false when the identifier found nothing.
    bool addDevices(int& lastDeviceItem);
    void addComPorts(int& selection);
    void fillSpeeds();
    // The speed list is offered only for ports without a fixed device speed.
    void portChanged();
    void updateOkButton();
    void linkTypeChanged(QCheckBox* box, int& stored, bool usbKey);
    void showSearchNotice();
    const structUSBType* deviceOf(int portNumber) const;

    ConnectionRequest& request_;
    DeviceListType devices_;
    int usbSetting_;
    int comSetting_;
    QCheckBox* autoConnect_;
    QCheckBox* useUsb_;
    QCheckBox* useCom_;
    QCheckBox* showAllPorts_;
    QComboBox* ports_;
    QLineEdit* devicePath_;
    QLabel* speedLabel_;
    QComboBox* speeds_;
    QSpinBox* address_;
    QPushButton* ok_ = nullptr;
    QPushButton* help_ = nullptr;
};
