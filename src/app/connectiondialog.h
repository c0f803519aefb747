#pragma once

#include "common/userprompts.h"
#include "link/structusbtype.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The connection dialog: the port (a recognised device, a numbered port with its device path,
// or a device path typed by hand), the speed within the request's range, the bus address and
// the auto-connect box. The choice is written back into the request.
class ConnectionDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int lowestAddress = 1;
    static constexpr int highestAddress = 247;

    explicit ConnectionDialog(ConnectionRequest& request, QWidget* parent = nullptr);

    // Runs the dialog; false when cancelled (the request then only takes the auto-connect box).
    bool ask();

    QComboBox* portList() const { return ports_; }
    QComboBox* speedList() const { return speeds_; }
    QLineEdit* devicePathField() const { return devicePath_; }
    QSpinBox* addressField() const { return address_; }
    QCheckBox* autoConnectBox() const { return autoConnect_; }

    void accept() override;

private:
    void fillPorts();
    void fillSpeeds();
    // The speed list is offered only for ports without a fixed device speed.
    void portChanged();
    const structUSBType* deviceOf(int portNumber) const;

    ConnectionRequest& request_;
    DeviceListType devices_;
    QComboBox* ports_;
    QLineEdit* devicePath_;
    QLabel* speedLabel_;
    QComboBox* speeds_;
    QSpinBox* address_;
    QCheckBox* autoConnect_;
};
